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

// The placement of the work part in the display part's absolute space: the work occurrence's
// transform while a component is the work part, else the identity (the work part is displayed, or
// is not shown in the display part, and its space is the display's).
inline Matrix4 WorkToDisplay() {
    const Tag work = M().work;
    const Tag display = M().display != kNullTag ? M().display : work;
    const Object* occurrence = M().Alive(M().workOccurrence);
    if (work == kNullTag || work == display || !occurrence || !occurrence->Is<OccurrenceData>())
        return geom::Identity4();
    return occurrence->As<OccurrenceData>().transform;
}
// A point moved by a rigid placement (rotation rows, translation in the last column), and back.
inline Vec3 Placed(const Matrix4& t, const Vec3& p) {
    Vec3 a{};
    for (int i = 0; i < 3; ++i)
        a[i] = t[4 * i] * p[0] + t[4 * i + 1] * p[1] + t[4 * i + 2] * p[2] + t[4 * i + 3];
    return a;
}
inline Vec3 Unplaced(const Matrix4& t, const Vec3& p) {
    // Rigid: the inverse turn is the transposed one.
    const Vec3 d{p[0] - t[3], p[1] - t[7], p[2] - t[11]};
    return {t[0] * d[0] + t[4] * d[1] + t[8] * d[2], t[1] * d[0] + t[5] * d[1] + t[9] * d[2],
            t[2] * d[0] + t[6] * d[1] + t[10] * d[2]};
}

} // namespace nxopen::uf
