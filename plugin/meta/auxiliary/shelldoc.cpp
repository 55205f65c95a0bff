#include "plugin/meta/auxiliary/shelldoc.h"

#include <map>
#include <string>
#include <vector>

namespace {

mzComStringC StringMember(const metaObjectVirtualDataBaseC& view, const char* key, int32_t& ok) {
    return metaObjStrC(view.getChild(key), 0).getValue(ok);
}

mzComStringC Slashed(mzComStringC text) {
    text.replace(mzComStringC("\\"), mzComStringC("/"), 1);
    return text;
}

template <class V> V FindByName(const pShellVarValueSetBaseC& set, const mzComStringC& name) {
    for (int32_t i = 0; i < set.getVariableCount(); ++i) {
        const pShellVarValueC var = set.getVariable(i);
        int32_t ok = 0;
        if (var.getName(ok).compare(name, 0) == 0) return V(var.getNode(), 0);
    }
    return V();
}

std::u16string Units(const mzComStringC& text) {
    return text.toStdWString();
}

} // namespace

mzComStringC pShellVarBaseC::getName(int32_t& ok) const {
    return StringMember(*this, "VARNAME", ok);
}

void pShellVarBaseC::setName(const mzComStringC& name) const {
    metaObjStrC(getChild("VARNAME"), 0).setValue(name);
}

mzComStringC pShellVarValueC::getValue(int32_t& ok) const {
    return StringMember(*this, "VARVALUE", ok);
}

void pShellVarValueC::setValue(const mzComStringC& value) const {
    metaObjStrC(getChild("VARVALUE"), 0).setValue(value);
}

double pShellVarValueC::getValueAsDouble() const {
    int32_t ok = 0;
    mzComStringC value = getValue(ok);
    value.replace(mzComStringC(","), mzComStringC("."), 1);
    return value.toDouble();
}

pShellVarValueC pShellVarValueSetBaseC::findVariable(const mzComStringC& name) const {
    return FindByName<pShellVarValueC>(*this, name);
}

pShellVarValueC pShellVarValueSetBaseC::addVariable() const {
    if (!getNode()) return pShellVarValueC();
    return pShellVarValueC(addChild(pShellVarValueC::tag(), nullptr, 0), 0);
}

pShellVarValueC pShellVarValueSetBaseC::findOrAddVariable(const mzComStringC& name) const {
    pShellVarValueC found = findVariable(name);
    if (found.getNode()) return found;
    found = addVariable();
    // Named at once: an unnamed variable is never found again, and every call would add one.
    if (found.getNode()) found.setName(name);
    return found;
}

pShellVarDescC pShellVarValueSetBaseC::findVariableDescription(const mzComStringC& name) const {
    return FindByName<pShellVarDescC>(*this, name);
}

pShellVarDescC pShellVarValueSetBaseC::addVariableDescription() const {
    return pShellVarDescC(addVariable().getNode(), 0);
}

pShellVarDescC pShellVarValueSetBaseC::findOrAddVariableDescription(const mzComStringC& name) const {
    return pShellVarDescC(findOrAddVariable(name).getNode(), 0);
}

mzComStringC pShellDocBaseC::getCadIdent(int32_t& ok) const {
    return StringMember(*this, "CADIDENT", ok);
}

mzComStringC pShellDocBaseC::getDefaultName(int32_t& ok) const {
    return StringMember(*this, "DEFAULTNB", ok);
}

pShellMemberSetC pShellDocBaseC::getMembers() const {
    return pShellMemberSetC(getChild(pShellMemberSetC::tag()), 0);
}

pShellCurVarSetC pShellDocBaseC::getCurrentVariableSet() const {
    return pShellCurVarSetC(getChild(pShellCurVarSetC::tag()), 0);
}

pShellDocUsedFilesC pShellDocBaseC::getUsedFiles() const {
    return pShellDocUsedFilesC(getChild(pShellDocUsedFilesC::tag()), 0);
}

pShellDocWantFilesC pShellDocBaseC::getWantedFiles() const {
    return pShellDocWantFilesC(getChild(pShellDocWantFilesC::tag()), 0);
}

mzComStringC pShellDocBaseC::getExpandedDefaultName() const {
    int32_t ok = 0;
    const std::u16string text = Units(getDefaultName(ok));
    if (text.find(u'$') == std::u16string::npos) return getDefaultName(ok);
    const pShellCurVarSetC variables = getCurrentVariableSet();
    // The set does not change while the name expands: each name is looked up once.
    std::map<std::u16string, std::u16string> values;
    const auto valueOf = [&](const std::u16string& name) -> const std::u16string& {
        auto it = values.find(name);
        if (it == values.end()) {
            const pShellVarValueC var =
                variables.findVariable(mzComStringC(name.data(), static_cast<int32_t>(name.size())));
            int32_t found = 0;
            it = values.emplace(name, var.getNode() ? Units(var.getValue(found)) : std::u16string()).first;
        }
        return it->second;
    };
    // done holds the expanded text before the first "$"; rest holds the remainder reversed, so that
    // a value goes in front of it in time proportional to the value.
    std::u16string done, rest(text.rbegin(), text.rend());
    int32_t replacements = 0;
    for (;;) {
        while (!rest.empty() && rest.back() != u'$') {
            done.push_back(rest.back());
            rest.pop_back();
        }
        if (rest.empty()) break;
        const size_t dot = rest.find_last_of(u'.', rest.size() - 1);
        if (dot == std::u16string::npos) break;
        const std::u16string name(rest.rbegin() + 1,
                                  rest.rbegin() + static_cast<std::ptrdiff_t>(rest.size() - dot - 1));
        const std::u16string& value = valueOf(name);
        const size_t grownLength = done.size() + dot + value.size();
        if (replacements >= kShellExpandMaxReplacements ||
            (grownLength > static_cast<size_t>(kShellExpandMaxLength) &&
             grownLength > done.size() + rest.size()))
            break;
        ++replacements;
        rest.resize(dot);
        rest.append(value.rbegin(), value.rend());
    }
    done.append(rest.rbegin(), rest.rend());
    return mzComStringC(done.data(), static_cast<int32_t>(done.size()));
}

pShellDocBaseC pShellDocBaseC::findDocument(const mzComStringC& ident) const {
    // Members nest as deep as the document does: the walk keeps its own stack.
    std::vector<std::pair<metaTreePtrT, int32_t>> stack;
    int32_t ok = 0;
    if (!getNode()) return pShellDocBaseC();
    if (getCadIdent(ok) == ident) return pShellDocBaseC(getNode(), 0);
    stack.emplace_back(getNode(), 0);
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        const metaObjectC document(node, 0);
        if (!document.hasChild(pShellMemberSetC::tag())) {
            stack.pop_back();
            continue;
        }
        const pShellMemberSetC members(document.getChild(pShellMemberSetC::tag()), 0);
        if (next >= members.getDocumentCount()) {
            stack.pop_back();
            continue;
        }
        const pShellDocBaseC member = members.getDocument(next++);
        if (member.getCadIdent(ok) == ident) return pShellDocBaseC(member.getNode(), 0);
        stack.emplace_back(member.getNode(), 0);
    }
    return pShellDocBaseC();
}

mzComStringC pShellDocBaseC::findFile(const mzComStringC& name) const {
    if (name.length() == 0) return mzComStringC();
    const mzComStringC wanted = Slashed(name);
    const auto search = [&](const metaObjListStrContainerC& files, mzComStringC& found) {
        for (int32_t i = 0; i < files.size(); ++i) {
            const mzComStringC entry = Slashed(files.getAt(i));
            if (entry.compare(wanted, 0) == 0) {
                found = entry;
                return true;
            }
        }
        return false;
    };
    mzComStringC found;
    if (search(getUsedFiles(), found) || search(getWantedFiles(), found)) return found;
    return mzComStringC();
}

pShellVariantC pShellVariantC::createDetached(int32_t owned) {
    return pShellVariantC(metaObjectC::createNamed(tag(), 0).getNode(), owned);
}

bool pShellVariantC::isVariant(metaTreePtrT node) {
    const metaObjectC view(node, 0);
    return node && view.isNameToken() && view.isNamed("VARIANT");
}

mzComStringC pShellVariantC::getName(int32_t& ok) const {
    return StringMember(*this, "VARNAME", ok);
}

mzComStringC pShellVariantC::getValue(int32_t& ok) const {
    return StringMember(*this, "VARVALUE", ok);
}

pShellVariantC addVariant(const metaObjKeyContainerC& container, const mzComStringC& name,
                          const mzComStringC& value, int32_t replace) {
    if (!container.getNode()) return pShellVariantC();
    const pShellVariantC probe = pShellVariantC::createDetached(1);
    metaObjStrC(probe.getChild("VARNAME"), 0).setValue(name);
    metaObjStrC(probe.getChild("VARVALUE"), 0).setValue(value);
    const metaTreePtrT found = container.findElementMatching(probe);
    if (pShellVariantC::isVariant(found)) {
        if (!replace) return pShellVariantC(found, 0);
        pShellVariantC(found, 0).unlink(1);
    }
    return pShellVariantC(container.appendNode(probe.getNode(), 1), 0);
}
