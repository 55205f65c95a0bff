/*
 * Keeps a small metadata record on an NX part as text cut into string attributes, and derives from
 * it whether a tag belongs to a catalog part. Writing turns the record into text, removes the old
 * array and creates one array element per chunk. Reading joins the chunks, restores escaped
 * letters, parses the text and hands the new node to the caller's view. The catalog test runs that
 * read on one part, or on the parts met while climbing from an occurrence to its parents, and
 * looks for a filled MIDENT.
 */
#include "plugin/geomcore/cdlklib/ugtviaattr.h"

#include "platform/nxopen/nxopen/base.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/TviaMetaApi/metaread/metavalues.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"

#include <string>
#include <vector>

using namespace TviaCadXchg;

namespace {

constexpr char kTraceFile[] = "ugtviaattr";
constexpr char kTitle[] = "TVIAPARTIDENT";
// Counted in UTF-16 units. Only the writer depends on it: the reader joins chunks of whatever
// length it finds.
constexpr int32_t kChunk = 100;

// A macro, so that file, function and line are those of the place that warns.
#define WARN(level, source, message)                                                                         \
    displayCreationWarningI((level), mzComStringC(source), mzComStringC(message),                            \
                            mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__,                     \
                            __PRETTY_FUNCTION__, __LINE__)

NXOpen::NXObject* ObjectOf(unsigned int tag) {
    // Null for tag 0 and for a tag whose object is not an NXObject, so callers need a single
    // check.
    return tag ? dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(tag)) : nullptr;
}

// The umlauts that older writers escaped, as the letters themselves.
mzComStringC Unescaped(const mzComStringC& text) {
    std::u16string s = text.toStdWString();
    if (s.find(u"\\ugrep:") == std::u16string::npos) return text;
    const std::pair<const char16_t*, char16_t> escapes[] = {{u"\\ugrep:ae", u'\u00e4'},
                                                            {u"\\ugrep:oe", u'\u00f6'},
                                                            {u"\\ugrep:ue", u'\u00fc'},
                                                            {u"\\ugrep:ss", u'\u00df'}};
    for (const auto& [escape, letter] : escapes) {
        const std::u16string from = escape;
        for (size_t at = s.find(from); at != std::u16string::npos; at = s.find(from, at + 1))
            s.replace(at, from.size(), 1, letter);
    }
    return mzComStringC(s.data(), static_cast<int32_t>(s.size()));
}

} // namespace

ugPartAttrC ugPartAttrC::create() {
    return ugPartAttrC(metaObjectC::createNamed(tag(), 0).getNode(), 1);
}

mzComStringC ugPartAttrC::getMIdent() const {
    const metaTreePtrT ident = getNode() ? findChild("MIDENT") : nullptr;
    return ident ? metaObjStrC(ident, 0).getValue() : mzComStringC();
}

void ugPartAttrC::setMIdent(const mzComStringC& ident) const {
    if (getNode()) metaObjStrC(getChild("MIDENT"), 0).setValue(ident);
}

// Stored chunks are tried as array elements first; from the first missing index on, the numbered
// single attributes take over at that same index.
int getTviaAttr(unsigned int partTag, ugPartAttrC& attr) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "getTviaAttr(partTag,attr)"};
    return traceRoutine(site, [&]() -> int {
        const NXOpen::NXObject* part = ObjectOf(partTag);
        if (!part) return 0;
        const auto kString = NXOpen::NXObject::AttributeTypeString;
        mzComStringC text;
        bool arrayMode = true;
        for (int i = 0;; ++i) {
            std::string title = kTitle;
            // The array while it lasts; then the single attributes, each of its own title (asking
            // an earlier single attribute for index i would read it again and again).
            if (!arrayMode || !part->HasUserAttribute(title, kString, i)) {
                // With nothing under the plain title, i = 0 asks for TVIAPARTIDENT_0_, i = 1 for
                // TVIAPARTIDENT_1_; the first gap ends the text.
                title = std::string(kTitle) + "_" + std::to_string(i) + "_";
                if (!part->HasUserAttribute(title, kString, -1)) break;
                arrayMode = false;
            }
            const mzComStringC v = NXStr2Str(part->GetStringUserAttribute(title, arrayMode ? i : -1));
            // NX answers every index of a single attribute with its one value; in a real array a
            // chunk may well repeat the first.
            if (arrayMode && i > 0 && !part->GetUserAttribute(title, kString, 0).Array &&
                NXStr2Str(part->GetStringUserAttribute(title, 0)) == v)
                break;
            text += v;
        }
        if (text.length() == 0) return 0;
        // Unescaping waits for the joined text, because a chunk border may fall inside an escape.
        const metaObjectC parsed(Unescaped(text), 0, 0);
        // A text that is no record leaves the view as it was.
        if (!parsed.getNode()) return 0;
        // parsed does not own its node, so attr can take it over here.
        attr.setNode(parsed.getNode(), 1);
        return 1;
    });
}

void setTviaAttr(unsigned int partTag, ugPartAttrC& attr) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__, "setTviaAttr(partTag,attr)"};
    traceRoutine(site, [&] {
        NXOpen::NXObject* object = ObjectOf(partTag);
        auto* part = dynamic_cast<NXOpen::BasePart*>(object);
        if (!part) return;
        // A view without a node gives an empty text, which is still written, as one empty element.
        const std::u16string text = attr.getNode() ? attr.toText().toStdWString() : std::u16string();
        // A shorter identity must not keep the elements of a longer one behind it.
        if (part->HasUserAttribute(kTitle, NXOpen::NXObject::AttributeTypeString, 0)) {
            try {
                part->DeleteUserAttribute(NXOpen::NXObject::AttributeTypeString, kTitle, true, 0);
            } catch (const NXOpen::NXException&) {
                // A locked element stays; the elements below are still written where NX lets them.
            }
        }
        // One builder serves all elements: title and array mode are set once, index and value anew
        // for each chunk.
        NXOpen::AttributePropertiesBuilder* builder =
            NXOpen::Session::GetSession()->AttributeManager()->CreateAttributePropertiesBuilder(part, {part},
                                                                                                0);
        builder->SetTitle(kTitle);
        builder->SetArray(true);
        // 250 units give 3 elements of 100, 100 and 50. 200 units also give 3, the last one empty;
        // substr accepts a start equal to the length, and the empty piece adds nothing when read
        // back.
        const size_t count = text.size() / kChunk + 1;
        for (size_t i = 0; i < count; ++i) {
            const std::u16string piece = text.substr(i * kChunk, kChunk);
            const mzComStringC chunk(piece.data(), static_cast<int32_t>(piece.size()));
            // The try block sits inside the loop so that one refused element does not stop those
            // after it.
            try {
                builder->SetArrayIndex(static_cast<int>(i));
                builder->SetStringValue(Str2NXStr(chunk));
                builder->CreateAttribute();
            } catch (const NXOpen::NXException& e) {
                WARN(warnCreationFailed, "Attribute creation",
                     mzComStringC("Failed to set TVIA attribute at section '") + chunk +
                         "'. Reason: " + mzComStringC::fromUtf8(e.what()));
            }
        }
        builder->Destroy();
    });
}

bool isCatalogPart(unsigned int tag) {
    // A record that parses but has no MIDENT, or an empty one, does not count as catalog.
    const auto catalog = [](tag_t part) {
        ugPartAttrC attr;
        return getTviaAttr(part, attr) != 0 && attr.getMIdent().length() > 0;
    };
    if (tag == NULL_TAG || !UF_ASSEM_is_occurrence(tag)) {
        int type = 0, subtype = 0;
        const bool part =
            tag != NULL_TAG && UF_OBJ_ask_type_and_subtype(tag, &type, &subtype) == 0 && type == UF_part_type;
        // A tag that is neither an occurrence nor a part, such as a body, is answered for the work
        // part, just like tag 0.
        return catalog(part ? tag : UF_ASSEM_ask_work_part());
    }
    // The climb starts at the occurrence itself and ends when there is no parent left. A bolt
    // inside a catalog subassembly is therefore found through the subassembly, even if the bolt's
    // own part has no identity.
    for (tag_t occurrence = tag; occurrence != NULL_TAG;
         occurrence = UF_ASSEM_ask_parent_component(occurrence))
        if (catalog(UF_ASSEM_ask_prototype_of_occ(occurrence))) return true;
    return false;
}
