// UF_DISP: display suppression, regeneration, highlight and the colour table.
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_disp.h"

#include "platform/nxopen/display/raster.h"
#include "platform/nxopen/display/scene.h"

using namespace nxopen::uf;

extern "C" {

// Serves display requests from host state reached through H() and from model data reached through
// M(). Suppression sets a flag and regeneration counts requests, highlighting keeps a count on the
// object, and the colour calls read or edit the table of the work part. UF_DISP_create_image does
// the drawing: it builds a scene from the display part, renders it and writes the picture to a
// file.
int UF_DISP_set_display(int display_code) {
    NX_ENTER("UF_DISP_set_display", display_code);
    if (display_code != UF_DISP_SUPPRESS_DISPLAY && display_code != UF_DISP_UNSUPPRESS_DISPLAY)
        return nxopen::core::kErrBadArgument;
    H().displaySuppressed = display_code == UF_DISP_SUPPRESS_DISPLAY;
    return 0;
}

int UF_DISP_regenerate_display(void) {
    NX_ENTER("UF_DISP_regenerate_display");
    ++H().regenerations;
    return 0;
}

int UF_DISP_regenerate_view(tag_t view) {
    NX_ENTER("UF_DISP_regenerate_view", view);
    // NULL_TAG passes without a type check, while another tag must be a view. Both cases raise the
    // same counter as UF_DISP_regenerate_display.
    if (view != NULL_TAG)
        if (int rc = Check(view, kTypeView)) return rc;
    ++H().regenerations;
    return 0;
}

int UF_DISP_set_highlight(tag_t object, int highlight) {
    NX_ENTER("UF_DISP_set_highlight", object, highlight);
    if (int rc = Check(object)) return rc;
    // Highlights are counted: each request adds one, each removal takes one off.
    int& count = M().Edit(object, true).highlight;
    // Requests of 1, 1 and 0 leave the count at 1, so the object stays highlighted until a second
    // removal. A removal at zero changes nothing, so it cannot cancel a later request.
    if (highlight)
        ++count;
    else if (count > 0)
        --count;
    return 0;
}

int UF_DISP_ask_closest_color(int model, double values[3], int method, int* index) {
    NX_ENTER("UF_DISP_ask_closest_color", model, nxopen::core::Span{values, 3}, method);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (model != UF_DISP_rgb_model || !values || !index) return nxopen::core::kErrBadArgument;
    const auto& table = Get(part).As<PartData>().colours;
    // The start value is larger than the distance of an ordinary colour, so the first entry
    // compared takes over. Later entries must be strictly nearer, which means that a tie keeps the
    // lower index.
    double best = 1e300;
    *index = 1;
    // Entry 0 is the background, not an object colour.
    for (size_t i = 1; i < table.size(); ++i) {
        // Squared distance gives the same order as true distance, so no root is needed. For a
        // wanted (1, 0, 0), the entry (0.8, 0, 0) scores 0.04 and beats (1, 0.5, 0) with 0.25.
        double d = 0;
        for (int k = 0; k < 3; ++k)
            d += (table[i].rgb[k] - values[k]) * (table[i].rgb[k] - values[k]);
        if (d < best) {
            best = d;
            *index = static_cast<int>(i);
        }
    }
    return 0;
}

int UF_DISP_ask_color_count(int* count) {
    NX_ENTER("UF_DISP_ask_color_count");
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    // The count includes the background at index 0, so object colours run from 1 to count - 1.
    if (!count) return nxopen::core::kErrBadArgument;
    *count = static_cast<int>(Get(part).As<PartData>().colours.size());
    return 0;
}

int UF_DISP_ask_color(int index, int model, char** name, double values[3]) {
    NX_ENTER("UF_DISP_ask_color", index, model);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    const auto& table = Get(part).As<PartData>().colours;
    // Index 0 can be read here, although UF_DISP_set_color refuses to change it.
    if (model != UF_DISP_rgb_model || index < 0 || index >= static_cast<int>(table.size()))
        return nxopen::core::kErrBadArgument;
    // Either output may be null and is then skipped. The name is a new string that the caller
    // releases.
    if (name) *name = nxopen::core::AllocateString(table[index].name);
    if (values)
        for (int k = 0; k < 3; ++k)
            values[k] = table[index].rgb[k];
    return 0;
}

int UF_DISP_set_color(int index, int model, const char* name, double values[3]) {
    NX_ENTER("UF_DISP_set_color", index, model, name);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    auto& table = M().Edit(part).As<PartData>().colours;
    if (model != UF_DISP_rgb_model || index < 1 || index >= static_cast<int>(table.size()) || !values)
        return nxopen::core::kErrBadArgument;
    // All three components are checked before the entry is touched, so a bad one leaves name and
    // colour as they were. The negated range test refuses NaN too.
    for (int k = 0; k < 3; ++k)
        if (!(values[k] >= 0 && values[k] <= 1)) return nxopen::core::kErrBadArgument;
    // A null name keeps the current one; a longer one is cut to UF_DISP_MAX_NAME_SIZE characters.
    if (name) table[index].name = std::string(name).substr(0, UF_DISP_MAX_NAME_SIZE);
    table[index].rgb = {values[0], values[1], values[2]};
    return 0;
}

int UF_DISP_create_image(const char* file_name, int format, int background) {
    NX_ENTER("UF_DISP_create_image", file_name ? file_name : "", format, background);
    if (!file_name || !*file_name || (format != UF_DISP_JPEG && format != UF_DISP_BMP) ||
        (background != UF_DISP_ORIGINAL && background != UF_DISP_WHITE))
        return nxopen::core::kErrBadArgument;
    // The picture shows the display part, which may differ from the work part, yet its absence is
    // reported with the same kErrNoWorkPart.
    const Tag part = M().display;
    if (part == NULL_TAG || !M().Alive(part)) return nxopen::core::kErrNoWorkPart;
    nxshot::Scene scene;
    nxshot::AddPart(scene, part);
    const nxshot::Image image = nxshot::Render(scene, nxshot::Trimetric(), 800, 600);
    const bool written =
        format == UF_DISP_JPEG ? nxshot::WriteJpeg(image, file_name) : nxshot::WriteBmp(image, file_name);
    return written ? 0 : nxopen::core::kErrFileWrite;
}

} // extern "C"
