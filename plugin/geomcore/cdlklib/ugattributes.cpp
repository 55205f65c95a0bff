/*
 * Writes user attributes onto NX objects through NXOpen's attribute builder. mapAttribute works in
 * a fixed order: it cuts the texts, finds the object and its part, reads an attribute already
 * there, lays the directives over what it read, and then either stops or writes. Because the old
 * settings are the starting values, a directive that is left out keeps what the attribute had. An
 * NX refusal of that write ends as a creation warning, not as an exception. setSectionAttribute is
 * a short separate path that shares the builder helpers.
 */
#include "plugin/geomcore/cdlklib/ugattributes.h"

#include "platform/nxopen/nxopen/base.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_obj.h"
#include "plugin/TviaCadComm/TviaCadComm.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaCore/trace.h"
#include "plugin/geomcore/helpers.h"
#include "plugin/geomcore/resources/module_resources.h"

#include <string>

using namespace TviaCadXchg;

namespace {

constexpr char kTraceFile[] = "ugattributes";
constexpr char kSource[] = "Attribute creation";
constexpr int32_t kNameMax = 396;   // NX's longest title
constexpr int32_t kValueMax = 3468; // NX's longest string value
// These two codes switch mapAttribute's last warning from warnCreationFailed to warnValueReplaced;
// other codes keep the former.
constexpr int kCodeLocked = 512006;
constexpr int kCodeBadTitle = 512044;

using Builder = NXOpen::AttributePropertiesBuilder;

void Warn(warnLevel level, const mzComStringC& message, const char* function, int line) {
    displayCreationWarningI(level, mzComStringC(kSource), message,
                            mzComStringC::fromUtf8(moduleTranslationDomain()), __FILE__, function, line);
}

// The builder is destroyed on every way out, an exception included.
struct BuilderScope {
    Builder* builder;
    ~BuilderScope() {
        if (builder) builder->Destroy();
    }
};

Builder* NewBuilder(NXOpen::BasePart* part, NXOpen::NXObject* target) {
    return NXOpen::Session::GetSession()->AttributeManager()->CreateAttributePropertiesBuilder(part, {target},
                                                                                               -1);
}

// The first max characters of text, trimmed; what NX cannot hold is a warning, not lost silently.
mzComStringC Cut(const mzComStringC& text, int32_t max, const char* what, const mzComStringC& name,
                 const char* function, int line) {
    // Length is checked before trimming, so outer blanks count: two blanks followed by 396 letters
    // make 398 characters, which warns and leaves 394 letters.
    if (text.length() > max)
        Warn(warnValueReplaced,
             mzComStringC(what) + " of attribute '" + name + "' cut to " + mzComStringC::number(max, 10) +
                 " characters.",
             function, line);
    return text.left(max).trimmed();
}

// NX's attribute type for a "type." word; -1 leaves the type as it was.
int TypeOfWord(const mzComStringC& word) {
    const std::string w = word.toUtf8();
    // A new attribute starts as a string anyway, while an existing integer one stays an integer
    // under "type.string".
    if (w == "string" || w == "time") return -1;
    if (w == "boolean") return NXOpen::NXObject::AttributeTypeBoolean;
    if (w == "integer") return NXOpen::NXObject::AttributeTypeInteger;
    if (w == "double" || w == "number" || w == "float" || w == "real")
        return NXOpen::NXObject::AttributeTypeReal;
    // An unknown word is not ignored: this type matches none of the typed branches in
    // mapAttribute, so the value goes out as a string.
    return NXOpen::NXObject::AttributeTypeInvalid;
}

// The built-in words win over the UnitMap option section, which is asked for the remaining ones;
// an empty result means the unit is unknown.
mzComStringC UnitOfWord(const mzComStringC& word) {
    const std::string w = word.toUtf8();
    if (w == "mm") return mzComStringC("MilliMeter");
    if (w == "kg") return mzComStringC("KiloGram");
    if (w == "in" || w == "inch") return mzComStringC("Inch");
    return readOptionText(mzComStringC("UnitMap"), word, mzComStringC());
}

} // namespace

mzComStringC readOptionText(const mzComStringC& section, const mzComStringC& key, const mzComStringC& def) {
    const TviaCadComm::globalOptionsC options = TviaCadComm::getGlobalOptions(mzComStringC("cadlink"));
    if (!options) return def;
    return options.getOption(section, key, mzComVariantC(def)).asString();
}

// Cuts first and trims second, as Cut does, so the result equals the title mapAttribute sets; no
// warning is given here.
mzComStringC mappedAttributeName(const mzComStringC& nameIn) {
    return nameIn.left(kNameMax).trimmed();
}

// Settings are held in pairs such as type and oldType: directives change the first, and comparing
// the two later tells whether a write is needed. Failures are kept apart: one while reading or
// parsing does not stop the write, and a failed expression lookup costs that link alone.
bool mapAttribute(const mzComStringC& nameIn, const mzComStringC& valueIn, const mzComStringC& customIn,
                  const unsigned int& targetObjectTag) {
    static const traceSiteS site{kTraceFile, __PRETTY_FUNCTION__, __LINE__,
                                 "mapAttribute(nameIn,valueIn,customIn, targetObjectTag)"};
    return traceRoutine(site, [&]() -> bool {
        const mzComStringC name =
            Cut(nameIn, kNameMax, "Name", nameIn.left(kNameMax), __PRETTY_FUNCTION__, __LINE__);
        const mzComStringC value = Cut(valueIn, kValueMax, "Value", name, __PRETTY_FUNCTION__, __LINE__);
        const mzComStringC custom =
            Cut(customIn, kNameMax, "Directives", name, __PRETTY_FUNCTION__, __LINE__);
        TVIA_TRACE(kTraceFile, kTraceLevelInfo, mzComStringC("Name(45)   =") + name);
        TVIA_TRACE(kTraceFile, kTraceLevelInfo, mzComStringC("value(128) =") + value);
        TVIA_TRACE(kTraceFile, kTraceLevelInfo, mzComStringC("custom(128)=") + custom);

        // Tag 0 is NX's null tag and is not looked up; an object that is no NXObject ends as null
        // through the cast, and both cases return false without a warning.
        auto* target = targetObjectTag
                           ? dynamic_cast<NXOpen::NXObject*>(NXOpen::NXObjectManager::Get(targetObjectTag))
                           : nullptr;
        if (!target) return false;
        int objectType = 0, subtype = 0;
        UF_OBJ_ask_type_and_subtype(targetObjectTag, &objectType, &subtype);
        NXOpen::BasePart* part =
            objectType == UF_part_type ? dynamic_cast<NXOpen::BasePart*>(target) : target->OwningPart();
        if (!part) return false;

        int type = NXOpen::NXObject::AttributeTypeString;
        int oldType = type;
        mzComStringC category, oldCategory, oldValue, oldUnit;
        NXOpen::Expression* expression = nullptr;
        NXOpen::Expression* oldExpression = nullptr;
        mzComStringC units;
        bool existed = false, locked = false, system = false;

        Builder* builder = NewBuilder(part, target);
        const BuilderScope scope{builder};
        try {
            builder->SetTitle(Str2NXStr(name));
            // The object written to, not its part, decides what exists: a feature's attribute is
            // its own, whatever its part carries under the same name.
            if (target->HasUserAttribute(Str2NXStr(name), NXOpen::NXObject::AttributeTypeAny, -1)) {
                static const char kCall[] =
                    "docObj->GetUserAttribute(nameUtf, NXOpen::NXObject::AttributeTypeAny, -1)";
                traceCall(kTraceFile, __PRETTY_FUNCTION__, __LINE__, false, kCall, kTraceLevelInfo);
                const NXOpen::NXObject::AttributeInformation info =
                    target->GetUserAttribute(Str2NXStr(name), NXOpen::NXObject::AttributeTypeAny, -1);
                traceCall(kTraceFile, __PRETTY_FUNCTION__, __LINE__, true, kCall, kTraceLevelInfo);
                existed = true;
                type = oldType = info.Type;
                category = oldCategory = NXStr2Str(info.Category);
                oldValue = NXStr2Str(info.StringValue);
                oldUnit = NXStr2Str(info.Unit);
                if (!info.Expression.str().empty()) {
                    try {
                        oldExpression = part->Expressions()->FindObject(info.Expression);
                    } catch (const NXOpen::NXException&) {
                        // A link to an expression that is gone counts as none.
                    }
                }
                expression = oldExpression;
                locked = info.Locked;
                system = info.OwnedBySystem;
            }

            // The first directive as it stands, the later ones trimmed; an empty one ends the list.
            int32_t from = 0;
            // "category.A, type.integer" has 24 characters: the first turn takes 0 to 9 and sets
            // from to 11, the second takes the rest, trims it and sets from to 25, which ends the
            // loop. The condition lets from equal the length, so an empty list or a trailing comma
            // gives one empty directive and stops at the break.
            for (bool first = true; from <= custom.length(); first = false) {
                int32_t comma = custom.indexOf(mzComStringC(","), from);
                if (comma < 0) comma = custom.length();
                mzComStringC directive = custom.mid(from, comma - from);
                if (!first) directive = directive.trimmed();
                from = comma + 1;
                // Directives behind the gap are not read: in "type.real,,category.A" the category
                // is not set.
                if (directive.length() == 0) break;
                // Keywords match in any case, but category and expression take their text from the
                // directive itself, which keeps its capitals; type and units read the lower-case
                // copy.
                const mzComStringC lower = directive.toLower();
                if (lower.startsWith(mzComStringC("category."))) {
                    // Nine is the length of "category."; nothing behind the dot clears the
                    // category, whereas an empty expression directive is passed over.
                    category = directive.mid(9).left(kNameMax).trimmed();
                } else if (lower.startsWith(mzComStringC("expression."))) {
                    const mzComStringC e = directive.mid(11).left(kNameMax).trimmed();
                    if (e.length() == 0) continue;
                    // This inner try keeps a missing expression from ending the directive loop;
                    // the link held so far, old or from an earlier directive, remains.
                    try {
                        expression = part->Expressions()->FindObject(Str2NXStr(e));
                    } catch (const NXOpen::NXException& x) {
                        Warn(warnValueReplaced,
                             mzComStringC("Unable to link attribute '") + name + "' to expression '" + e +
                                 "': " + mzComStringC::fromLocal8Bit(x.what()),
                             __PRETTY_FUNCTION__, __LINE__);
                    }
                } else if (lower.startsWith(mzComStringC("type."))) {
                    const int t = TypeOfWord(lower.mid(5));
                    if (t >= 0) type = t;
                } else if (lower.startsWith(mzComStringC("units.")) && oldUnit.length() == 0) {
                    // Reached when the attribute has no unit yet; an existing unit is kept, and
                    // the directive then leaves the type alone too.
                    const mzComStringC u = lower.mid(6);
                    // A known unit makes the type real, since units are written in the number
                    // branch alone. The last directive wins: "units.mm,type.integer" ends as an
                    // integer without a unit.
                    units = UnitOfWord(u);
                    if (units.length() == 0)
                        TVIA_TRACE(kTraceFile, kTraceLevelInfo,
                                   mzComStringC("Unit name '") + u + "' of attribute '" + name +
                                       "' in part '" + NXStr2Str(part->FullPath()) + "' not recognized.");
                    else
                        type = NXOpen::NXObject::AttributeTypeReal;
                }
            }
        } catch (const NXOpen::NXException&) {
            // What was gathered so far stands; the write goes on with it.
            builder->SetTitle(Str2NXStr(name));
        }

        // Texts are compared, not numbers: an old "5" and a new "5.0" differ and lead to a write.
        if (existed && oldValue == value) {
            TVIA_TRACE(kTraceFile, kTraceLevelInfo, mzComStringC("org value=") + oldValue);
            // Tested before the lock, so a locked attribute that already holds all this succeeds
            // without a warning.
            if (oldCategory == category && type == oldType && expression == oldExpression) return true;
        }
        if (existed && locked) {
            Warn(warnValueReplaced,
                 mzComStringC("Attribute '") + name + "' is locked (read only) and cannot be set.",
                 __PRETTY_FUNCTION__, __LINE__);
            return false;
        }
        if (existed && system) {
            Warn(warnValueReplaced,
                 mzComStringC("'") + name + "' is a reserved system attribute and cannot be set.",
                 __PRETTY_FUNCTION__, __LINE__);
            return false;
        }
        try {
            bool isDouble = false;
            // A real attribute whose value is no number, such as "abc", drops to the last branch
            // and is written as a string without a unit.
            const double number = value.toDouble(&isDouble);
            if (type == NXOpen::NXObject::AttributeTypeBoolean) {
                bool isInt = false;
                const int32_t i = value.toInt(&isInt);
                builder->SetDataType(Builder::DataTypeOptionsBoolean);
                // "true" in any case and the integer 1 mean true; other texts, "yes" and "2" among
                // them, mean false.
                builder->SetBooleanValue(value.toUpper() == mzComStringC("TRUE") || (isInt && i == 1));
            } else if (type == NXOpen::NXObject::AttributeTypeInteger) {
                builder->SetDataType(Builder::DataTypeOptionsInteger);
                builder->SetIntegerValue(value.toInt());
            } else if (type == NXOpen::NXObject::AttributeTypeReal && isDouble) {
                builder->SetDataType(Builder::DataTypeOptionsNumber);
                builder->SetNumberValue(number);
                if (oldUnit.length() > 0)
                    builder->SetUnits(Str2NXStr(oldUnit));
                else if (units.length() > 0)
                    builder->SetUnits(Str2NXStr(units));
            } else {
                builder->SetDataType(Builder::DataTypeOptionsString);
                builder->SetStringValue(Str2NXStr(value));
            }
            builder->SetCategory(Str2NXStr(category));
            if (expression) builder->SetExpression(expression);
            builder->CreateAttribute();
        } catch (const NXOpen::NXException& x) {
            const int code = x.ErrorCode();
            Warn(code == kCodeLocked || code == kCodeBadTitle ? warnValueReplaced : warnCreationFailed,
                 mzComStringC("Failed to set attribute '") + name +
                     "'. Reason: " + mzComStringC::fromLocal8Bit(x.what()),
                 __PRETTY_FUNCTION__, __LINE__);
        }
        return false;
    });
}

// Writes without looking at an attribute already there. There is no catch, so an NX refusal
// reaches the caller, after the scope has destroyed the builder.
void setSectionAttribute(bool set, const unsigned int& partTag) {
    if (!set) return;
    auto* part = dynamic_cast<NXOpen::BasePart*>(NXOpen::NXObjectManager::Get(partTag));
    if (!part) return;
    Builder* builder = NewBuilder(part, part);
    const BuilderScope scope{builder};
    builder->SetDataType(Builder::DataTypeOptionsString);
    builder->SetTitle("SECTION-COMPONENT");
    builder->SetStringValue("NO");
    builder->CreateAttribute();
}
