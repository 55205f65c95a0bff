// The expression indexes of the model: names, and which expressions name which.
#include "platform/nxopen/model/expressions.h"
#include "platform/nxopen/model/model.h"

#include <algorithm>

namespace nxopen::model {

// Catches up step by step: with 5 expressions covered and 7 in the list, just the last two are
// parsed. That works as long as the list grows at its end while the index lives.
Model::TypeIndex& Model::ExpressionIndex(Tag part) const {
    const std::vector<Tag>& all = MembersOfType(part, kTypeExpression); // brings the index up to date
    TypeIndex& index = index_.parts[part];
    for (size_t i = index.expressionsCovered; i < all.size(); ++i) {
        const ExpressionData& e = Find(all[i])->As<ExpressionData>();
        index.named[e.name].push_back(all[i]);
        for (const std::string& ref : expr::References(e.rhs))
            index.users[ref].push_back(all[i]);
    }
    index.expressionsCovered = all.size();
    return index;
}

// The result refers into the index, or to a shared empty list, so a later update of the index can
// change what the caller holds.
const std::vector<Tag>& Model::ExpressionsNamed(Tag part, const std::string& name) const {
    static const std::vector<Tag> none;
    const TypeIndex& index = ExpressionIndex(part);
    const auto it = index.named.find(name);
    return it == index.named.end() ? none : it->second;
}

const std::vector<Tag>& Model::ExpressionsUsing(Tag part, const std::string& name) const {
    static const std::vector<Tag> none;
    const TypeIndex& index = ExpressionIndex(part);
    const auto it = index.users.find(name);
    return it == index.users.end() ? none : it->second;
}

// To be called once the new right side is stored, since that one is read from the object and the
// old one comes from the caller.
void Model::RightSideReplaced(Tag expression, const std::string& before) const {
    const Object* o = Find(expression);
    if (!o || !o->Is<ExpressionData>()) return;
    // The index may have seen either side: forget both, then learn the new one.
    TypeIndex& index = ExpressionIndex(o->part);
    const std::vector<std::string> now = expr::References(o->As<ExpressionData>().rhs);
    // Going from a+b to b+c, the expression is erased under a, b and c and then added under b and
    // c, so b lists it once.
    for (const std::vector<std::string>& refs : {expr::References(before), now})
        for (const std::string& ref : refs)
            if (auto it = index.users.find(ref); it != index.users.end()) std::erase(it->second, expression);
    for (const std::string& ref : now)
        index.users[ref].push_back(expression);
}

} // namespace nxopen::model
