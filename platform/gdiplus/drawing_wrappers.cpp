// The C++ matrix, region and brush classes over the flat interface.
#include "platform/gdiplus/drawing_impl.h"
#include "platform/gdiplus/graphics.h"

namespace Gdiplus {

// --- Matrix

Matrix::Matrix() {
    // A constructor cannot return a status, so the result goes into lastResult, where the caller
    // can pick it up with GetLastStatus.
    lastResult = GdipCreateMatrix(&nativeMatrix);
}

Matrix::Matrix(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
    lastResult = GdipCreateMatrix2(m11, m12, m21, m22, dx, dy, &nativeMatrix);
}

Matrix::~Matrix() {
    if (nativeMatrix) GdipDeleteMatrix(nativeMatrix);
}

// Keeps the last failure: a success is returned but does not overwrite lastResult. If Invert fails
// and a following Scale succeeds, Scale returns Ok while GetLastStatus still reports the failure
// from Invert. Const methods call this too, so lastResult has to stay mutable.
Status Matrix::SetStatus(Status status) const {
    if (status != Ok) lastResult = status;
    return status;
}

Status Matrix::GetLastStatus() const {
    // Reading clears the stored status, so a second call in a row returns Ok.
    const Status s = lastResult;
    lastResult = Ok;
    return s;
}

Matrix* Matrix::Clone() const {
    REAL e[6];
    // The copy is built from the six elements. A failed read is recorded on this object and gives
    // null, but a failure while creating the copy sits in the copy's own lastResult. The caller
    // owns the result.
    if (SetStatus(GdipGetMatrixElements(nativeMatrix, e)) != Ok) return nullptr;
    return new Matrix(e[0], e[1], e[2], e[3], e[4], e[5]);
}

Status Matrix::GetElements(REAL* elements) const {
    // The array needs room for six values, in the order m11, m12, m21, m22, dx, dy.
    return SetStatus(GdipGetMatrixElements(nativeMatrix, elements));
}

Status Matrix::SetElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
    return SetStatus(GdipSetMatrixElements(nativeMatrix, m11, m12, m21, m22, dx, dy));
}

REAL Matrix::OffsetX() const {
    // Zeroed first, so a read that fails without writing gives 0 instead of an indeterminate
    // value. The failure itself shows only in GetLastStatus.
    REAL e[6] = {};
    GetElements(e);
    return e[4];
}

REAL Matrix::OffsetY() const {
    REAL e[6] = {};
    GetElements(e);
    return e[5];
}

Status Matrix::Reset() {
    return SetElements(1, 0, 0, 1, 0, 0);
}

Status Matrix::Multiply(const Matrix* matrix, MatrixOrder order) {
    // A null matrix is handed on as a null native pointer, because reading its member here would
    // crash; the flat call then decides the status.
    return SetStatus(GdipMultiplyMatrix(nativeMatrix, matrix ? matrix->nativeMatrix : nullptr, order));
}

Status Matrix::Translate(REAL offsetX, REAL offsetY, MatrixOrder order) {
    // The order matters once the matrix scales. With a scale of 2, translating by 10 moves the
    // origin to 20 when prepended (the offset is scaled too) and to 10 when appended.
    return SetStatus(GdipTranslateMatrix(nativeMatrix, offsetX, offsetY, order));
}

Status Matrix::Rotate(REAL angle, MatrixOrder order) {
    return SetStatus(GdipRotateMatrix(nativeMatrix, angle, order));
}

Status Matrix::Scale(REAL scaleX, REAL scaleY, MatrixOrder order) {
    return SetStatus(GdipScaleMatrix(nativeMatrix, scaleX, scaleY, order));
}

Status Matrix::Invert() {
    // Failing on a singular matrix leaves an error in lastResult; asking IsInvertible first avoids
    // that.
    return SetStatus(GdipInvertMatrix(nativeMatrix));
}

Status Matrix::TransformPoints(PointF* points, INT count) const {
    // The points are overwritten in place.
    return SetStatus(GdipTransformMatrixPoints(nativeMatrix, points, count));
}

BOOL Matrix::IsIdentity() const {
    // FALSE is also the answer when the query fails, so only GetLastStatus tells the two apart.
    BOOL result = FALSE;
    SetStatus(GdipIsMatrixIdentity(nativeMatrix, &result));
    return result;
}

BOOL Matrix::IsInvertible() const {
    BOOL result = FALSE;
    SetStatus(GdipIsMatrixInvertible(nativeMatrix, &result));
    return result;
}

// --- Region

Region::Region() {
    // The new region is infinite. Building an area up with Union therefore needs MakeEmpty first,
    // while Intersect can start right away.
    lastResult = GdipCreateRegion(&nativeRegion);
}

Region::Region(const RectF& rect) {
    lastResult = GdipCreateRegionRect(&rect, &nativeRegion);
}

Region::Region(const Rect& rect) {
    lastResult = GdipCreateRegionRectI(&rect, &nativeRegion);
}

Region::~Region() {
    if (nativeRegion) GdipDeleteRegion(nativeRegion);
}

Status Region::SetStatus(Status status) const {
    // The same rule as in Matrix: a success never hides an earlier failure.
    if (status != Ok) lastResult = status;
    return status;
}

Status Region::GetLastStatus() const {
    const Status s = lastResult;
    lastResult = Ok;
    return s;
}

Region::Region(const GraphicsPath* path) {
    lastResult = GdipCreateRegionPath(path ? path->nativePath : nullptr, &nativeRegion);
}

Status Region::MakeInfinite() {
    return SetStatus(GdipSetInfinite(nativeRegion));
}

Status Region::MakeEmpty() {
    return SetStatus(GdipSetEmpty(nativeRegion));
}

// Each use defines three overloads that differ only in the operand. The rectangle is a reference,
// but a path or region may be null and is passed on as such. A bare nullptr does not compile,
// since it fits both pointer overloads.
#define WQ5_REGION_COMBINE(Name, mode)                                                                       \
    Status Region::Name(const RectF& rect) {                                                                 \
        return SetStatus(GdipCombineRegionRect(nativeRegion, &rect, mode));                                  \
    }                                                                                                        \
    Status Region::Name(const GraphicsPath* path) {                                                          \
        return SetStatus(GdipCombineRegionPath(nativeRegion, path ? path->nativePath : nullptr, mode));      \
    }                                                                                                        \
    Status Region::Name(const Region* region) {                                                              \
        return SetStatus(                                                                                    \
            GdipCombineRegionRegion(nativeRegion, region ? region->nativeRegion : nullptr, mode));           \
    }
// For a region spanning 0 to 10 and an operand spanning 5 to 15, Intersect leaves 5 to 10, Exclude
// 0 to 5, Complement 10 to 15, Xor both outer parts and Union 0 to 15.
WQ5_REGION_COMBINE(Intersect, CombineModeIntersect)
WQ5_REGION_COMBINE(Union, CombineModeUnion)
WQ5_REGION_COMBINE(Xor, CombineModeXor)
WQ5_REGION_COMBINE(Exclude, CombineModeExclude)
WQ5_REGION_COMBINE(Complement, CombineModeComplement)
#undef WQ5_REGION_COMBINE

BOOL Region::IsEmpty(const Graphics* graphics) const {
    BOOL result = FALSE;
    SetStatus(GdipIsEmptyRegion(nativeRegion, graphics ? graphics->nativeGraphics : nullptr, &result));
    return result;
}

BOOL Region::IsInfinite(const Graphics* graphics) const {
    BOOL result = FALSE;
    SetStatus(GdipIsInfiniteRegion(nativeRegion, graphics ? graphics->nativeGraphics : nullptr, &result));
    return result;
}

Region* Region::Clone() const {
    GpRegion* copy = nullptr;
    if (SetStatus(GdipCloneRegion(nativeRegion, &copy)) != Ok) return nullptr;
    // The new wrapper takes over the native copy and its destructor deletes it.
    return new Region(copy, Ok);
}

Status Region::Transform(const Matrix* matrix) {
    return SetStatus(GdipTransformRegion(nativeRegion, matrix ? matrix->nativeMatrix : nullptr));
}

Status Region::GetBounds(RectF* rect, const Graphics* graphics) const {
    return SetStatus(GdipGetRegionBounds(nativeRegion, graphics ? graphics->nativeGraphics : nullptr, rect));
}

BOOL Region::IsVisible(const PointF& point, const Graphics* graphics) const {
    return IsVisible(point.X, point.Y, graphics);
}

BOOL Region::IsVisible(REAL x, REAL y, const Graphics* graphics) const {
    BOOL result = FALSE;
    SetStatus(
        GdipIsVisibleRegionPoint(nativeRegion, x, y, graphics ? graphics->nativeGraphics : nullptr, &result));
    return result;
}

// --- Brushes

Brush::~Brush() {
    // One delete call serves every brush class, as GpBrush has a virtual destructor.
    if (nativeBrush) GdipDeleteBrush(nativeBrush);
}

Status Brush::SetStatus(Status status) const {
    if (status != Ok) lastResult = status;
    return status;
}

Status Brush::GetLastStatus() const {
    const Status s = lastResult;
    lastResult = Ok;
    return s;
}

BrushType Brush::GetType() const {
    // Starts as a value that is no brush type, so a failed query is not mistaken for a solid
    // brush.
    BrushType type = static_cast<BrushType>(-1);
    SetStatus(GdipGetBrushType(nativeBrush, &type));
    return type;
}

Brush* Brush::Clone() const {
    GpBrush* copy = nullptr;
    if (SetStatus(GdipCloneBrush(nativeBrush, &copy)) != Ok) return nullptr;
    // The wrapper class must match the native type, because the derived methods downcast
    // nativeBrush without a check. Any type not named here becomes a SolidBrush, so a new brush
    // kind needs its own branch.
    Brush* clone = copy->type == BrushTypeTextureFill      ? static_cast<Brush*>(new TextureBrush)
                   : copy->type == BrushTypeLinearGradient ? static_cast<Brush*>(new LinearGradientBrush)
                                                           : static_cast<Brush*>(new SolidBrush);
    clone->nativeBrush = copy;
    return clone;
}

SolidBrush::SolidBrush(const Color& color) {
    // The flat call needs a GpSolidFill**, which a GpBrush* member cannot supply; hence the typed
    // local, assigned to the base pointer afterwards.
    GpSolidFill* brush = nullptr;
    lastResult = GdipCreateSolidFill(color.GetValue(), &brush);
    nativeBrush = brush;
}

Status SolidBrush::GetColor(Color* color) const {
    // Checked here because the flat call only sees the local argb and could not notice a null
    // colour. On failure the caller's colour stays untouched.
    if (!color) return SetStatus(InvalidParameter);
    ARGB argb = 0;
    const Status s = SetStatus(GdipGetSolidFillColor(static_cast<GpSolidFill*>(nativeBrush), &argb));
    if (s == Ok) color->SetValue(argb);
    return s;
}

TextureBrush::TextureBrush(Image* image, WrapMode wrapMode) {
    GpTexture* brush = nullptr;
    lastResult = GdipCreateTexture(image ? image->nativeImage : nullptr, wrapMode, &brush);
    nativeBrush = brush;
}

Status TextureBrush::SetWrapMode(WrapMode wrapMode) {
    return SetStatus(GdipSetTextureWrapMode(static_cast<GpTexture*>(nativeBrush), wrapMode));
}

WrapMode TextureBrush::GetWrapMode() const {
    // Tile is also what a failed query returns.
    WrapMode mode = WrapModeTile;
    SetStatus(GdipGetTextureWrapMode(static_cast<GpTexture*>(nativeBrush), &mode));
    return mode;
}

Status TextureBrush::SetTransform(const Matrix* matrix) {
    return SetStatus(GdipSetBrushTransform(nativeBrush, matrix ? matrix->nativeMatrix : nullptr));
}

Status TextureBrush::GetTransform(Matrix* matrix) const {
    // The result goes into the native object the given matrix already has, so that matrix must
    // have been created successfully.
    return SetStatus(GdipGetBrushTransform(nativeBrush, matrix ? matrix->nativeMatrix : nullptr));
}

Status TextureBrush::ResetTransform() {
    return SetStatus(GdipResetBrushTransform(nativeBrush));
}

LinearGradientBrush::LinearGradientBrush(const PointF& point1, const PointF& point2, const Color& color1,
                                         const Color& color2) {
    GpLineGradient* brush = nullptr;
    // This constructor takes no wrap mode and starts with tiling: on a gradient from x = 0 to x =
    // 10, x = 12 gets the colour of x = 2. SetWrapMode can change it later.
    lastResult =
        GdipCreateLineBrush(&point1, &point2, color1.GetValue(), color2.GetValue(), WrapModeTile, &brush);
    nativeBrush = brush;
}

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2,
                                         LinearGradientMode mode) {
    GpLineGradient* brush = nullptr;
    lastResult =
        GdipCreateLineBrushFromRect(&rect, color1.GetValue(), color2.GetValue(), mode, WrapModeTile, &brush);
    nativeBrush = brush;
}

Status LinearGradientBrush::GetLinearColors(Color* colors) const {
    // The array must hold two colours, the start and then the end.
    if (!colors) return SetStatus(InvalidParameter);
    ARGB argb[2] = {};
    const Status s = SetStatus(GdipGetLineColors(static_cast<GpLineGradient*>(nativeBrush), argb));
    // The comma keeps both assignments under the if, so a failure changes neither colour.
    if (s == Ok) colors[0].SetValue(argb[0]), colors[1].SetValue(argb[1]);
    return s;
}

Status LinearGradientBrush::GetRectangle(RectF* rect) const {
    return SetStatus(GdipGetLineRect(static_cast<GpLineGradient*>(nativeBrush), rect));
}

Status LinearGradientBrush::SetWrapMode(WrapMode wrapMode) {
    return SetStatus(GdipSetLineWrapMode(static_cast<GpLineGradient*>(nativeBrush), wrapMode));
}

Status LinearGradientBrush::SetTransform(const Matrix* matrix) {
    // The transform lives in the GpBrush base, so no downcast is needed here.
    return SetStatus(GdipSetBrushTransform(nativeBrush, matrix ? matrix->nativeMatrix : nullptr));
}

} // namespace Gdiplus
