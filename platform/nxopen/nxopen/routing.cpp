// NXOpen's routing objects: ports with their features, characteristics and anchors.
#include "platform/nxopen/nxopen/routing.h"

#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/features.h"
#include "platform/nxopen/nxopen/implementation.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/wrap.h"

#include <cmath>

namespace NXOpen {
namespace Routing {

namespace {

// Ports and anchors both store RoutingData, so the type check is what keeps an anchor's tag from
// being read as a port. It comes before the data is touched.
const RoutingData& R(tag_t t, int type) {
    Throw(nxopen::model::Check(t, type));
    return Get(t).As<RoutingData>();
}

bool Finite(const Point3d& p) {
    return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z);
}

// A port and the feature that holds it, at the point along the unit direction.
tag_t NewPort(tag_t part, int subtype, const Point3d& origin, const Vector3d& direction) {
    Throw(nxopen::model::Check(part, kTypePart));
    const double length =
        std::sqrt(direction.X * direction.X + direction.Y * direction.Y + direction.Z * direction.Z);
    // Written as !(length > 0) so that NaN is refused too, which length <= 0 would let pass. The
    // squares can overflow: a component of 1e200 gives an infinite length although it is finite
    // itself. These tests stand before AddFeature, so a refused call leaves no feature without a
    // port.
    if (!Finite(origin) || !(length > 0) || !std::isfinite(length)) Throw(core::kErrBadArgument);
    FeatureData f;
    f.type = subtype == kSubFittingPort ? "FITTING_PORT" : "MULTI_PORT";
    // The feature is made first because the port's data records its tag; AskFeature reads it back
    // from there.
    const tag_t feature = AddFeature(part, std::move(f));
    RoutingData r;
    r.point = {origin.X, origin.Y, origin.Z};
    // Direction (0, 3, 4) has length 5 and is kept as (0, 0.6, 0.8).
    r.direction = {direction.X / length, direction.Y / length, direction.Z / length};
    r.feature = feature;
    return M().Create(kTypePort, subtype, part, r, true).tag;
}

// A negative subtype takes every object of the type, as AnchorCollection does; the port
// collections pass theirs so that fitting ports and multi-ports, which share one type, stay apart.
// Tags that are no longer alive are left out.
template <class T> std::vector<T*> OfSubtype(tag_t part, int type, int subtype) {
    Throw(nxopen::model::Check(part, kTypePart));
    std::vector<T*> out;
    for (tag_t t : Members(part, type))
        if (const Object* o = M().Alive(t); o && (subtype < 0 || o->subtype == subtype))
            out.push_back(As<T>(t));
    return out;
}

// The common end of the three setters. A title occurs once in a port's list: a known one is
// overwritten where it stands, a new one goes to the end.
void SetCharacteristic(tag_t port, nxopen::model::Characteristic c) {
    // Called for its check alone, so a tag that is not a port fails before the title is looked at.
    R(port, kTypePort);
    std::string stored;
    if (!ValidName(c.title, &stored)) Throw(core::kErrBadArgument);
    // Blanks and tabs at both ends go before the comparison below, so " DN " and "DN" are one
    // title; those inside stay. The trimming needs at least one other character, as
    // find_first_not_of would otherwise give npos, which substr refuses by throwing. Case counts.
    c.title = c.title.substr(0, c.title.find_last_not_of(" \t") + 1);
    c.title = c.title.substr(c.title.find_first_not_of(" \t"));
    auto& list = M().Edit(port).As<RoutingData>().characteristics;
    for (nxopen::model::Characteristic& old : list)
        if (old.title == c.title) {
            // The whole entry is replaced, type included, so no value of the former type stays
            // behind.
            old = std::move(c);
            return;
        }
    list.push_back(std::move(c));
}

} // namespace

Point3d Port::Position() {
    const Vec3& p = R(Tag(), kTypePort).point;
    return {p[0], p[1], p[2]};
}

Vector3d Port::Direction() {
    const Vec3& d = R(Tag(), kTypePort).direction;
    return {d[0], d[1], d[2]};
}

Port::FlowDirectionType Port::FlowDirection() {
    return static_cast<FlowDirectionType>(R(Tag(), kTypePort).flow);
}

void Port::SetFlowDirection(FlowDirectionType direction) {
    NX_ENTER_CXX("Routing::Port::SetFlowDirection", Tag(), static_cast<int>(direction));
    R(Tag(), kTypePort);
    // An enum parameter can carry any number cast to it, 4 for instance. Refusing those here keeps
    // the plain cast in FlowDirection within the named values.
    if (direction < FlowDirectionTypeEither || direction > FlowDirectionTypeOther)
        Throw(core::kErrBadArgument);
    M().Edit(Tag()).As<RoutingData>().flow = direction;
}

Features::Feature* Port::AskFeature() {
    const tag_t f = R(Tag(), kTypePort).feature;
    // The port keeps only the feature's tag, which can outlast the feature; the answer is then
    // null.
    return M().Alive(f) ? As<Features::Feature>(f) : nullptr;
}

void Port::SetRealCharacteristic(const NXString& title, double value) {
    NX_ENTER_CXX("Routing::Port::SetRealCharacteristic", Tag(), title.str(), value);
    // NaN and infinities are refused before the port is touched, so an earlier value of that title
    // stays.
    if (!std::isfinite(value)) Throw(core::kErrBadArgument);
    nxopen::model::Characteristic c;
    c.title = title.str();
    c.type = kAttrReal;
    c.real = value;
    SetCharacteristic(Tag(), std::move(c));
}

void Port::SetIntegerCharacteristic(const NXString& title, int value) {
    NX_ENTER_CXX("Routing::Port::SetIntegerCharacteristic", Tag(), title.str(), value);
    nxopen::model::Characteristic c;
    c.title = title.str();
    c.type = kAttrInteger;
    c.integer = value;
    SetCharacteristic(Tag(), std::move(c));
}

void Port::SetStringCharacteristic(const NXString& title, const NXString& value) {
    NX_ENTER_CXX("Routing::Port::SetStringCharacteristic", Tag(), title.str(), value.str());
    nxopen::model::Characteristic c;
    c.title = title.str();
    c.type = kAttrString;
    c.text = value.str();
    SetCharacteristic(Tag(), std::move(c));
}

// The entries are copies, so changing them does not change the port. Type tells which of the three
// value fields counts; the setters fill only that one.
std::vector<Port::Characteristic> Port::GetCharacteristics() {
    std::vector<Characteristic> out;
    for (const nxopen::model::Characteristic& c : R(Tag(), kTypePort).characteristics) {
        Characteristic o;
        o.Title = c.title;
        o.Type = static_cast<AttributeType>(c.type);
        o.StringValue = c.text;
        // Narrowed to int; what SetIntegerCharacteristic stored comes back unchanged, since it
        // takes an int.
        o.IntegerValue = static_cast<int>(c.integer);
        o.RealValue = c.real;
        out.push_back(o);
    }
    return out;
}

Point3d Anchor::Position() {
    const Vec3& p = R(Tag(), kTypeAnchor).point;
    return {p[0], p[1], p[2]};
}

// The subtype given here decides both the type of the feature NewPort makes and which collection's
// ToArray lists the port.
FittingPort* FittingPortCollection::CreateFittingPort(const Point3d& origin, const Vector3d& direction) {
    NX_ENTER_CXX("Routing::FittingPortCollection::CreateFittingPort", part_, origin.X, origin.Y, origin.Z);
    return As<FittingPort>(NewPort(part_, kSubFittingPort, origin, direction));
}

std::vector<FittingPort*> FittingPortCollection::ToArray() {
    return OfSubtype<FittingPort>(part_, kTypePort, kSubFittingPort);
}

MultiPort* MultiPortCollection::CreateMultiPort(const Point3d& origin, const Vector3d& direction) {
    NX_ENTER_CXX("Routing::MultiPortCollection::CreateMultiPort", part_, origin.X, origin.Y, origin.Z);
    return As<MultiPort>(NewPort(part_, kSubMultiPort, origin, direction));
}

std::vector<MultiPort*> MultiPortCollection::ToArray() {
    return OfSubtype<MultiPort>(part_, kTypePort, kSubMultiPort);
}

Anchor* AnchorCollection::CreateAnchor(const Point3d& origin) {
    NX_ENTER_CXX("Routing::AnchorCollection::CreateAnchor", part_, origin.X, origin.Y, origin.Z);
    Throw(nxopen::model::Check(part_, kTypePart));
    if (!Finite(origin)) Throw(core::kErrBadArgument);
    // An anchor has a point only: unlike a port it gets no feature, and its direction stays at the
    // default of RoutingData.
    RoutingData r;
    r.point = {origin.X, origin.Y, origin.Z};
    return As<Anchor>(M().Create(kTypeAnchor, 0, part_, r, true).tag);
}

std::vector<Anchor*> AnchorCollection::ToArray() {
    return OfSubtype<Anchor>(part_, kTypeAnchor, -1);
}

RouteManager* RouteManagerOf(tag_t part) {
    // Checked first, so that no manager is set up for a tag that is not a part.
    Throw(nxopen::model::Check(part, kTypePart));
    return nxopen::cxx::PerPart<RouteManager>(part);
}

} // namespace Routing

Routing::RouteManager* Part::RouteManager() {
    return Routing::RouteManagerOf(Tag());
}

} // namespace NXOpen
