/*
 * Reads and writes attributes held as child nodes, and turns braced groups in a text into such
 * attributes. The view classes hold no data of their own: a call on the base view looks up the
 * class registered for the node's tag and lends it the node for that call. The free functions go
 * from an owner to its lists, and the language lookups pass through the dictionary before they
 * reach the plain list. The text functions build on the header length, which separates the part
 * searched for the M value from the part scanned for groups.
 */
#include "plugin/meta/auxiliary/extattr.h"

#include <algorithm>
#include <string>

namespace {

// The kinds live in this source, the one every user of mExtAttrBaseC links.
const metaClassRegistrationT<mExtAttrBaseC, mExtAttrStrC> registerStr;
const metaClassRegistrationT<mExtAttrBaseC, mExtAttrValC> registerVal;
const metaClassRegistrationT<mExtAttrBaseC, mExtAttrVarC> registerVar;

// Reading goes through getChild, so an attribute without a "VALUE" gains one, and even a read can
// change the document.
mzComStringC ValueText(const metaObjectVirtualDataBaseC& attr) {
    return metaObjStrC(attr.getChild("VALUE"), 0).getValue();
}

// The length is passed along because a string view need not end in a zero character.
mzComStringC ComString(std::u16string_view text) {
    return mzComStringC(text.data(), static_cast<int32_t>(text.size()));
}

// Position of the pattern in the text from `from`, or npos.
size_t Find(const std::u16string& text, std::u16string_view pattern, size_t from = 0) {
    return text.find(pattern, from);
}

} // namespace

mzComStringC mExtAttrBaseC::getValue() {
    const metaNodeLookupS<mExtAttrBaseC> found = interfaceFor(getNode());
    // A lookup that answers this very object must stop here, or the virtual call below would enter
    // this method again without end.
    if (!found.interface || found.interface == this) return mzComStringC();
    // getValue takes no node argument, so the registered object has to stand on the found node
    // while it answers, and is put back before the value is returned.
    nodeRebindGuardC guard(*found.interface, found.node);
    mzComStringC value = found.interface->getValue();
    guard.restore();
    return value;
}

mzComStringC mExtAttrStrC::getValue() {
    return ValueText(*this);
}

void mExtAttrStrC::setValue(const mzComStringC& value) const {
    metaObjStrC(getChild("VALUE"), 0).setValue(value);
}

mzComStringC mExtAttrValC::getValue() {
    // Fourteen digits hide the rounding noise of doubles: 0.1 + 0.2 comes out as 0.3.
    return mzComStringC::number(getNumber(), 'g', 14);
}

double mExtAttrValC::getNumber() const {
    return metaObjDoubleC(getChild("VALUE"), 0).getValue();
}

mzComStringC mExtAttrVarC::getValue() {
    return ValueText(*this);
}

mExtAttrBaseC mExtAttrListC::getAttribute(const mzComStringC& name) const {
    metaObjEnumC it = enumChildren();
    for (bool more = it.isValid() != 0; more; more = it.next() != 0) {
        const metaObjectC child(it.current(), 0);
        const mzComStringC childName = metaObjStrC(child.getChild("NAME"), 0).getValue();
        // The view returned has the base type, so its getValue still picks the kind by the node's
        // tag.
        if (childName.compare(name, 0) == 0) return mExtAttrBaseC(child.getNode(), 0);
    }
    return mExtAttrBaseC();
}

mExtAttrLanguageIdentC mExtAttrLanguageIdentC::createDetached(int32_t owned) {
    const metaObjectC node = metaObjectC::createNamed(tag(), 0);
    // The local view does not own the node, so it survives the return. With owned 0 the caller has
    // to attach or release it.
    return mExtAttrLanguageIdentC(node.getNode(), owned);
}

mExtAttrListC getExtAttrList(const metaObjectVirtualDataBaseC& owner) {
    return mExtAttrListC(owner.getChild(mExtAttrListC::tag()), 0);
}

int32_t hasExtAttrList(const metaObjectVirtualDataBaseC& owner) {
    return owner.hasChild(mExtAttrListC::tag());
}

mExtAttrLanguageListC getExtLanguageList(const metaObjectVirtualDataBaseC& owner) {
    return mExtAttrLanguageListC(owner.getChild(mExtAttrLanguageListC::tag()), 0);
}

// The search falls back per attribute: a language list that exists but lacks the name does not end
// it. The owner's own list is touched, and so created, only when both language steps have failed.
mExtAttrBaseC getExtAttributeForLanguage(const metaObjectVirtualDataBaseC& owner,
                                         const mzComStringC& language, const mzComStringC& name,
                                         int32_t fallback) {
    const mExtAttrLanguageListC languages = getExtLanguageList(owner);
    if (const mExtAttrLanguagePairC pair = languages.find(language); pair.getNode()) {
        mExtAttrBaseC found = pair.value().getAttribute(name);
        if (found.getNode()) return found;
    }
    if (!fallback) return mExtAttrBaseC();
    if (const mExtAttrLanguagePairC pair = languages.find(mzComStringC(kExtAttrDefaultLanguage));
        pair.getNode()) {
        mExtAttrBaseC found = pair.value().getAttribute(name);
        if (found.getNode()) return found;
    }
    return getExtAttrList(owner).getAttribute(name);
}

mExtAttrListC getExtAttrListForLanguage(const metaObjectVirtualDataBaseC& owner, const mzComStringC& language,
                                        int32_t fallback) {
    const mExtAttrLanguageListC languages = getExtLanguageList(owner);
    // Here the pair alone decides, so a language with an empty list gives that empty list even
    // with fallback, unlike the attribute lookup above.
    if (const mExtAttrLanguagePairC pair = languages.find(language); pair.getNode()) return pair.value();
    if (!fallback) return mExtAttrListC();
    if (const mExtAttrLanguagePairC pair = languages.find(mzComStringC(kExtAttrDefaultLanguage));
        pair.getNode())
        return pair.value();
    return getExtAttrList(owner);
}

int32_t getVariableTextHeaderLength(const mzComStringC& text) {
    const std::u16string t = text.toStdWString();
    const size_t a = Find(t, u"},");
    const size_t b = Find(t, u"\",");
    if (a == std::u16string::npos && b == std::u16string::npos) return 0;
    const int64_t length = static_cast<int64_t>(t.size());
    // The earlier of the two separators counts. A missing one is replaced by the text length, so
    // that it cannot win the minimum.
    const int64_t p = std::min(a == std::u16string::npos ? length : static_cast<int64_t>(a),
                               b == std::u16string::npos ? length : static_cast<int64_t>(b));
    const mzComStringC digits = text.mid(static_cast<int32_t>(p + 2), 3);
    const int64_t n = digits.toInt();
    int64_t header = 0;
    // The three characters after the separator count the header text that follows them. In
    // "{M=x},004abcd" p is 4 and n is 4, so the header is 4 + 5 + 4 = 13 characters. A literal
    // "000" is skipped with nothing after it, and anything else that reads as 0 ends the header at
    // p + 3.
    if (n != 0)
        header = p + 5 + n;
    else
        header = digits.startsWith(mzComStringC("000")) ? p + 5 : p + 3;
    // The count comes from the document: a negative or overlong one must not reach outside the text.
    return static_cast<int32_t>(std::clamp<int64_t>(header, 0, length));
}

mzComStringC getVariableTextMValue(const mzComStringC& text) {
    // Only the header is searched, so a group {M=...} further on is not found here. For
    // "{M=x},004abcd" start is 0 and end is 4, which leaves "x".
    const std::u16string header =
        text.toStdWString().substr(0, static_cast<size_t>(getVariableTextHeaderLength(text)));
    const size_t start = Find(header, u"{M=");
    if (start == std::u16string::npos) return mzComStringC();
    const size_t end = Find(header, u"}", start + 3);
    if (end == std::u16string::npos) return mzComStringC();
    return ComString(header.substr(start + 3, end - start - 3));
}

void addVariableAttributesFromText(const mzComStringC& text, const mExtAttrListC& list) {
    if (!list.getNode()) return;
    const std::u16string t = text.toStdWString();
    enum class State { outside, name, value } state = State::outside;
    size_t nameStart = 0, nameEnd = 0, valueStart = 0;
    // The scan starts after the header, which keeps the header's own groups out of the list. A
    // group still open at the end of the text adds nothing.
    for (size_t i = static_cast<size_t>(getVariableTextHeaderLength(text)); i < t.size(); ++i) {
        const char16_t c = t[i];
        switch (state) {
        case State::outside:
            if (c == u'{') {
                state = State::name;
                nameStart = i + 1;
            }
            break;
        case State::name:
            // The first '=' ends the name and later ones belong to the value: {A=b=c} gives the
            // name A and the value b=c.
            if (c == u'=') {
                state = State::value;
                nameEnd = i;
                valueStart = i + 1;
            }
            break;
        case State::value:
            // Looking back one character is valid, since a value follows at least '{' and '='. The
            // backslash stays in the stored value.
            if (c == u'}' && t[i - 1] != u'\\') {
                state = State::outside;
                const mzComStringC name = ComString(t.substr(nameStart, nameEnd - nameStart));
                // The break leaves only the switch, with the state already outside, so scanning
                // goes on. The first group wins: {A=1}{a=2} leaves A at 1.
                if (list.getAttribute(name).getNode()) break;
                const mExtAttrVarC attr(
                    list.appendNode(metaObjectC::createNamed(mExtAttrVarC::tag(), 0).getNode(), 0), 0);
                metaObjStrC(attr.getChild("NAME"), 0).setValue(name);
                metaObjStrC(attr.getChild("VALUE"), 0)
                    .setValue(ComString(t.substr(valueStart, i - valueStart)));
            }
            break;
        }
    }
}
