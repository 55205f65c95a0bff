// NXOpen's edge blends, chamfers, ruled features and boolean features, as far as the session makes
// them: rounds and chamfers of the edges a collector holds, ruled solids between two closed
// sections, and booleans that unite a tool body with a target or subtract it.
#pragma once

#include "platform/nxopen/nxopen/features.h"

namespace NXOpen {

class ScCollector;

namespace GeometricUtilities {

// How a ruled feature matches its sections; the session joins them by arc length whatever is set.
class AlignmentMethodBuilder {
public:
    explicit AlignmentMethodBuilder(Section* curve) : curve_(curve) {}
    Section* AlignCurve() { return curve_; }

private:
    Section* curve_;
};

} // namespace GeometricUtilities

namespace Features {

// Rounds the edges of one chain set (feature "BLEND"), all of one body, with the radius text.
class EdgeBlendBuilder : public Builder {
public:
    explicit EdgeBlendBuilder(tag_t part) : Builder(part) {}
    // The chain set's number; the session makes one chain set per blend.
    int AddChainset(ScCollector* collector, const NXString& radius);
    void SetMoveSharpEdge(bool move) { moveSharpEdge_ = move; }
    bool MoveSharpEdge() const { return moveSharpEdge_; }

private:
    Feature* Build() override;
    ScCollector* collector_ = nullptr;
    NXString radius_;
    bool moveSharpEdge_ = false;
};

// Chamfers the collector's edges (feature "CHAMFER"): the first offset on the edge's first face,
// the second on the other one.
class ChamferBuilder : public Builder {
public:
    enum ChamferOption {
        ChamferOptionSymmetricOffsets = 0,
        ChamferOptionTwoOffsets = 1,
        ChamferOptionOffsetAndAngle = 2
    };
    enum OffsetMethod { OffsetMethodEdgesAlongFaces = 0, OffsetMethodFacesAndTrim = 1 };
    explicit ChamferBuilder(tag_t part) : Builder(part) {}
    void SetFirstOffset(const NXString& offset) { first_ = offset; }
    void SetSecondOffset(const NXString& offset) { second_ = offset; }
    // Offset and angle is refused at the commit.
    void SetOption(ChamferOption option) { option_ = option; }
    void SetMethod(OffsetMethod method) { method_ = method; }
    void SetSmartCollector(ScCollector* collector) { collector_ = collector; }

private:
    Feature* Build() override;
    NXString first_ = "5", second_ = "5";
    ChamferOption option_ = ChamferOptionSymmetricOffsets;
    OffsetMethod method_ = OffsetMethodEdgesAlongFaces;
    ScCollector* collector_ = nullptr;
};

// A ruled solid (feature "RULED") between the closed loops of its two sections: a new body.
class RuledBuilder : public Builder {
public:
    explicit RuledBuilder(tag_t part);
    void SetShapePreserved(bool preserved) { shapePreserved_ = preserved; }
    Section* FirstSection() { return first_; }
    Section* SecondSection() { return second_; }
    void SetPositionTolerance(double tolerance) { positionTolerance_ = tolerance; }
    GeometricUtilities::AlignmentMethodBuilder* AlignmentMethod() { return &alignment_; }

private:
    Feature* Build() override;
    Section *first_, *second_;
    GeometricUtilities::AlignmentMethodBuilder alignment_;
    bool shapePreserved_ = false;
    double positionTolerance_ = 0.001;
};

// Unites the tool collector's body with the target, subtracts it or intersects with it (feature
// "UNITE", "SUBTRACT" or "INTERSECT"). The tool body's features join the target's history and the
// tool body is gone, as in NX.
class BooleanBuilder : public Builder {
public:
    explicit BooleanBuilder(tag_t part) : Builder(part) {}
    void SetTolerance(double tolerance) { tolerance_ = tolerance; }
    void SetTarget(Body* target) { target_ = target; }
    void SetToolBodyCollector(ScCollector* collector) { tools_ = collector; }
    void SetOperation(Feature::BooleanType operation) { operation_ = operation; }

private:
    Feature* Build() override;
    double tolerance_ = 0.0254;
    Body* target_ = nullptr;
    ScCollector* tools_ = nullptr;
    Feature::BooleanType operation_ = Feature::BooleanTypeUnite;
};

} // namespace Features
} // namespace NXOpen
