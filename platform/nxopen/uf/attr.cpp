// UF_ATTR: typed attributes of objects (a part's own attributes on the part).
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_attr.h"

#include <cstdio>

using namespace nxopen::uf;

namespace {

// Carries typed attributes between the model and the caller's UF_ATTR_value_t, a type code with a
// union of which only the matching field is set. Fill does this for reading and UF_ATTR_assign
// does the reverse, so the two must agree on each type, above all on how a time is split into two
// ints. Text handed out is a new copy that the caller frees with UF_free.
// UF_ATTR_ask_part_attrs_in_file works from a part file's text instead of an object and gives each
// value as a string.
void Fill(const Attribute& a, UF_ATTR_value_p_t v) {
    v->type = a.type;
    switch (a.type) {
    case UF_ATTR_bool:
        v->value.boolean = a.boolean;
        break;
    case UF_ATTR_integer:
        v->value.integer = static_cast<int>(a.integer);
        break;
    case UF_ATTR_real:
        v->value.real = a.real;
        break;
    case UF_ATTR_time:
        // The high 32 bits go first, then the low ones: 0x0000000500000007 gives 5 and 7.
        v->value.time[0] = static_cast<int>(a.time >> 32);
        v->value.time[1] = static_cast<int>(a.time & 0xffffffff);
        break;
    default:
        v->value.string = nxopen::core::AllocateString(a.text);
        break;
    }
}

} // namespace

extern "C" {

int UF_ATTR_assign(tag_t object, const char* title, UF_ATTR_value_t value) {
    NX_ENTER("UF_ATTR_assign", object, title, value.type);
    if (int rc = Check(object)) return rc;
    // An unusable title has its own code here: null, empty or longer than 50 bytes.
    if (!title || !*title || std::strlen(title) > UF_ATTR_MAX_TITLE_LEN) return 512044;
    Attribute a;
    a.title = title;
    a.type = value.type;
    switch (value.type) {
    case UF_ATTR_bool:
        a.boolean = value.value.boolean != 0;
        break;
    case UF_ATTR_integer:
        a.integer = value.value.integer;
        break;
    case UF_ATTR_real:
        a.real = value.value.real;
        break;
    case UF_ATTR_time:
        // The low half goes through uint32_t because a negative int would be sign-extended and
        // overwrite the high half: 0 and -1 must give 0x00000000ffffffff, not -1.
        a.time =
            (static_cast<int64_t>(value.value.time[0]) << 32) | static_cast<uint32_t>(value.value.time[1]);
        break;
    case UF_ATTR_string:
    case UF_ATTR_reference:
        // Tested before the assignment, as a std::string cannot be built from a null pointer.
        if (!value.value.string) return nxopen::core::kErrBadArgument;
        a.text = value.value.string;
        break;
    default:
        return nxopen::core::kErrBadArgument;
    }
    return SetAttribute(object, a);
}

int UF_ATTR_read_value(tag_t object, const char* title, int type, UF_ATTR_value_p_t value) {
    NX_ENTER("UF_ATTR_read_value", object, title, type);
    if (int rc = Check(object)) return rc;
    if (!title || !value) return nxopen::core::kErrBadArgument;
    // A missing attribute is no error: the call still returns 0, and the caller knows it by the
    // type left at 0 and the null string.
    value->type = 0;
    value->value.string = nullptr;
    const Attribute* a = FindAttribute(Get(object), title, type, -1);
    if (a) Fill(ValueOf(Get(object), *a), value);
    return 0;
}

int UF_ATTR_delete(tag_t object, int type, const char* title) {
    NX_ENTER("UF_ATTR_delete", object, type, title);
    if (!title) return nxopen::core::kErrBadArgument;
    return DeleteAttribute(object, title, type, -1, true);
}

int UF_ATTR_count_attributes(tag_t object, int type, int* count) {
    NX_ENTER("UF_ATTR_count_attributes", object, type);
    if (int rc = Check(object)) return rc;
    if (!count) return nxopen::core::kErrBadArgument;
    *count = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const Attribute& a : Get(object).attributes)
        *count += type == UF_ATTR_any || a.type == type;
    return 0;
}

int UF_ATTR_ask_part_attrs_in_file(const char* part_name, int* n_attributes,
                                   UF_ATTR_part_attr_p_t* attributes) {
    NX_ENTER("UF_ATTR_ask_part_attrs_in_file", part_name);
    if (!part_name || !n_attributes || !attributes) return nxopen::core::kErrBadArgument;
    *n_attributes = 0;
    *attributes = nullptr;
    std::string text, error;
    if (int rc = ReadPartText(part_name, &text, &error)) return rc;
    std::vector<Attribute> read;
    if (!ReadPartAttributes(text, &read, &error)) return nxopen::core::kErrFileRefused;
    // Entries are built here and copied out only when all of them fit; on failure the caller keeps
    // the count of 0 and the null array set above.
    std::vector<UF_ATTR_part_attr_t> out(read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        const Attribute& a = read[i];
        std::string value;
        switch (a.type) {
        case UF_ATTR_bool:
            value = a.boolean ? "true" : "false";
            break;
        case UF_ATTR_integer:
            value = std::to_string(a.integer);
            break;
        case UF_ATTR_real: {
            char number[32];
            // 17 significant digits bring back exactly the same double when read again; 0.1 is
            // written as 0.10000000000000001. The longest such text fits in 32 characters.
            std::snprintf(number, sizeof number, "%.17g", a.real);
            value = number;
            break;
        }
        case UF_ATTR_time:
            // One 64-bit number, not two halves: a time held as 5 and 7 reads 21474836487.
            value = std::to_string(a.time);
            break;
        default:
            value = a.text;
            break;
        }
        // The sizes include the terminating zero, hence >=. A text that is too long refuses the
        // whole call, where CopyOut would cut it.
        if (a.title.size() >= UF_ATTR_MAX_TITLE_BUFSIZE || value.size() >= UF_ATTR_MAX_STRING_BUFSIZE)
            return nxopen::core::kErrBadArgument;
        CopyOut(a.title, out[i].title, UF_ATTR_MAX_TITLE_BUFSIZE);
        out[i].type = a.type;
        CopyOut(value, out[i].string_value, UF_ATTR_MAX_STRING_BUFSIZE);
    }
    *n_attributes = static_cast<int>(out.size());
    *attributes = nxopen::core::AllocateArray(out);
    return 0;
}

int UF_ATTR_cycle(tag_t object, int* index, int type, char title[51], UF_ATTR_value_p_t value) {
    NX_ENTER("UF_ATTR_cycle", object, index ? *index : 0, type);
    if (int rc = Check(object)) return rc;
    if (!index || *index < 0 || !title || !value) return nxopen::core::kErrBadArgument;
    // The index counts the matching attributes already given; start at 0 and pass it back
    // unchanged. With a text A and integers B and C, asking for integers gives B (index 1), C
    // (index 2), then index 0. Adding or deleting attributes between calls shifts these positions.
    int seen = 0;
    for (const Attribute& a : Get(object).attributes) {
        if (type != UF_ATTR_any && a.type != type) continue;
        if (++seen <= *index) continue;
        *index = seen;
        CopyOut(a.title, title, 51);
        Fill(ValueOf(Get(object), a), value);
        return 0;
    }
    *index = 0;
    // Index 0 marks the end; title and value are not written, so the caller must test the index
    // before using them.
    return 0;
}

} // extern "C"
