// UF_EVAL: evaluators of arcs and circular edges.
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_curve.h"
#include "platform/nxopen/uf_eval.h"

struct UF_EVAL_s {
    bool arc = false;
    UF_EVAL_arc_t data{};
};

using namespace nxopen::uf;

extern "C" {

int UF_EVAL_initialize(tag_t curve, UF_EVAL_p_t* evaluator) {
    NX_ENTER("UF_EVAL_initialize", curve);
    if (int rc = Check(curve)) return rc;
    if (!evaluator) return nxopen::core::kErrBadArgument;
    auto* e = static_cast<UF_EVAL_p_t>(nxopen::core::Allocate(sizeof(UF_EVAL_s)));
    new (e) UF_EVAL_s;
    const Object& o = Get(curve);
    const bool edge = o.type == kTypeSolid && o.subtype == kSubEdge;
    if (o.type == kTypeArc || edge) {
        UF_CURVE_arc_t a;
        if (UF_CURVE_ask_arc_data(curve, &a) == 0) {
            double m[9];
            const Matrix3& mm = M().Find(a.matrix_tag)->As<MatrixData>().values;
            for (int i = 0; i < 9; ++i)
                m[i] = mm[i];
            e->arc = true;
            e->data.radius = a.radius;
            for (int i = 0; i < 3; ++i) {
                e->data.center[i] =
                    a.arc_center[0] * m[i] + a.arc_center[1] * m[3 + i] + a.arc_center[2] * m[6 + i];
                e->data.x_axis[i] = m[i];
                e->data.y_axis[i] = m[3 + i];
            }
            e->data.limits[0] = a.start_angle;
            e->data.limits[1] = a.end_angle;
        }
    }
    *evaluator = e;
    return 0;
}

int UF_EVAL_is_arc(UF_EVAL_p_t evaluator, logical* is_arc) {
    NX_ENTER("UF_EVAL_is_arc");
    if (!evaluator || !is_arc) return nxopen::core::kErrBadArgument;
    *is_arc = evaluator->arc;
    return 0;
}

int UF_EVAL_ask_arc(UF_EVAL_p_t evaluator, UF_EVAL_arc_p_t arc) {
    NX_ENTER("UF_EVAL_ask_arc");
    if (!evaluator || !arc) return nxopen::core::kErrBadArgument;
    if (!evaluator->arc) return nxopen::core::kErrWrongType;
    *arc = evaluator->data;
    return 0;
}

int UF_EVAL_free(UF_EVAL_p_t evaluator) {
    NX_ENTER("UF_EVAL_free");
    if (!evaluator) return 0;
    evaluator->~UF_EVAL_s();
    nxopen::core::Free(evaluator, "UF_EVAL_free");
    return 0;
}

} // extern "C"
