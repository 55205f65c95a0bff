// What the UF functions share: the work part, NX lists, copying names out.
#pragma once

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/uf_modl.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace nxopen::uf {

using namespace nxopen::model;
using core::H;
namespace geom = nxopen::geom;

inline int WorkPart(Tag* part) {
    const Tag w = M().work;
    if (w == kNullTag || !M().Alive(w)) return core::kErrNoWorkPart;
    *part = w;
    return 0;
}

// Copies text into a caller's buffer of size bytes (cut to fit, always terminated).
inline void CopyOut(const std::string& text, char* out, size_t size) {
    if (!out || size == 0) return;
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

// The caller's copy of the texts, each and the array freed with UF_free; null for none.
inline char** StringArray(const std::vector<std::string>& texts) {
    if (texts.empty()) return nullptr;
    auto** out = static_cast<char**>(core::Allocate(texts.size() * sizeof(char*)));
    for (size_t i = 0; i < texts.size(); ++i)
        out[i] = core::AllocateString(texts[i]);
    return out;
}

// A family instance tag (see uf_fam.h): its family and member; null for any other tag.
inline const core::Host::FamilyInstance* FamilyInstanceRecord(tag_t tag) {
    const auto it = H().familyInstances.find(tag);
    return it == H().familyInstances.end() ? nullptr : &it->second;
}

// NX lists: a head node that holds the first item (NULL_TAG while the list is empty).
uf_list_p_t NewList();
void Append(uf_list_p_t list, tag_t object);
uf_list_p_t ListOf(const std::vector<Tag>& tags);
std::vector<Tag> Items(uf_list_p_t list);
bool IsList(uf_list_p_t list);

// The right-hand side of an expression with every name outside quotes replaced by what rename
// gives for it, or as the map says (names not in it stay).
std::string RenameReferences(const std::string& rhs,
                             const std::function<std::string(const std::string&)>& rename);
std::string RenameReferences(const std::string& rhs, const std::map<std::string, std::string>& names);

inline void Copy3(const Vec3& v, double* out) {
    if (out) out[0] = v[0], out[1] = v[1], out[2] = v[2];
}
inline Vec3 In3(const double* v) {
    return v ? Vec3{v[0], v[1], v[2]} : Vec3{};
}

} // namespace nxopen::uf
