// UF_VIEW: the views of the parts; the work view is the display part's.
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_view.h"

using namespace nxopen::uf;

extern "C" {

// Looks up views by tag or name and reads their orientation matrices. Name lookups search the
// display part, and an empty name stands for its work view where the call allows one. Fitting and
// regenerating only raise a counter in H().
int UF_VIEW_ask_work_view(tag_t* view) {
    NX_ENTER("UF_VIEW_ask_work_view");
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!view) return nxopen::core::kErrBadArgument;
    // Views belong to the display part: a work part shown in it works in the display's view.
    if (M().display != kNullTag) part = M().display;
    *view = Get(part).As<PartData>().workView;
    return 0;
}

int UF_VIEW_ask_tag_of_view_name(const char* name, tag_t* view) {
    NX_ENTER("UF_VIEW_ask_tag_of_view_name", name);
    Tag part;
    // A work part is required even though the display part, when there is one, is searched.
    if (int rc = WorkPart(&part)) return rc;
    if (!name || !view) return nxopen::core::kErrBadArgument;
    // Views are the display part's, as the work view is.
    if (M().display != kNullTag) part = M().display;
    std::string wanted;
    *view = NULL_TAG;
    // The output is already NULL_TAG here, so a name that ValidName rejects reports not found and
    // leaves no stale tag.
    if (!ValidName(name, &wanted)) return nxopen::core::kErrNotFound;
    for (Tag t : Members(part, kTypeView))
        if (Get(t).name == wanted) *view = t;
    return *view ? 0 : nxopen::core::kErrNotFound;
}

int UF_VIEW_fit_view(tag_t view, double fraction) {
    NX_ENTER("UF_VIEW_fit_view", view, fraction);
    // NULL_TAG skips the check, so the call can be made without naming a view.
    if (view != NULL_TAG)
        if (int rc = Check(view, kTypeView)) return rc;
    // Written as a negated range so that NaN is refused too, as its comparisons are false. A
    // fraction of 1 is allowed and 0 is not.
    if (!(fraction > 0 && fraction <= 1)) return nxopen::core::kErrBadArgument;
    ++H().regenerations;
    return 0;
}

int uc6432(const char* view_name, int flag) {
    NX_ENTER("uc6432", view_name ? view_name : "", flag);
    if (M().display == NULL_TAG) return nxopen::core::kErrNoWorkPart;
    // A null or empty name skips the lookup; a given name must exist before the regeneration is
    // counted.
    if (view_name && *view_name) {
        tag_t view = NULL_TAG;
        if (int rc = UF_VIEW_ask_tag_of_view_name(view_name, &view)) return rc;
    }
    ++H().regenerations;
    return 0;
}

int UF_VIEW_ask_orientation(tag_t view, double matrix[9]) {
    NX_ENTER("UF_VIEW_ask_orientation", view);
    if (int rc = Check(view, kTypeView)) return rc;
    if (!matrix) return nxopen::core::kErrBadArgument;
    const Matrix3& m = Get(view).As<ViewData>().matrix;
    for (int i = 0; i < 9; ++i)
        matrix[i] = m[i];
    return 0;
}

int uc6433(const char* view_name, double matrix[9]) {
    NX_ENTER("uc6433", view_name ? view_name : "");
    const Tag display = M().display;
    if (display == NULL_TAG) return nxopen::core::kErrNoWorkPart;
    if (!view_name || !matrix) return nxopen::core::kErrBadArgument;
    // The work view is the default for an empty name. A non-empty one resets it, so a failed
    // search can't fall back to the work view.
    Tag view = Get(display).As<PartData>().workView;
    if (*view_name) {
        view = NULL_TAG;
        for (Tag t : Members(display, kTypeView))
            if (Get(t).name == view_name) view = t;
    }
    // Covers both an unmatched name and a display part without a work view.
    if (view == NULL_TAG) return nxopen::core::kErrNotFound;
    const Matrix3& m = Get(view).As<ViewData>().matrix;
    for (int i = 0; i < 9; ++i)
        matrix[i] = m[i];
    return 0;
}

} // extern "C"
