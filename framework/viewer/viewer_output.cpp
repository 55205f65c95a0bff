// Picking, pictures, object files, backgrounds and light buffers of the viewer. These slots keep
// their place in the interface; their work lands with the drawing and light-buffer layers and
// until then they report failure or change nothing.
#include "framework/viewer/viewer_impl.h"

#include "api/wrappers/scene_to_bitmap.h"
#include "engine/render/render_scene.h"
#include "engine/scene/imaging/drawing_helpers.h"
#include "engine/scene/imaging/image_codecs.h"
#include "engine/scene/texture.h"
#include "framework/app/qf_winapp.h"
#include "framework/messages/registered_messages.h"
#include "platform/base/utf.h"
#include "platform/gdiplus/graphics.h"

#include <cmath>
#include <cstring>

namespace {

// The largest picture the viewer renders: the imaging layer's bitmap limit.
constexpr size_t kMaxPictureBytes = size_t{1} << 30;

} // namespace

bool qorn3DViewerImpl::Pick(int x, int y, ViewerPickInfo* info) {
    if (PrepareRequest()) {
        info->hit = 0;
        ViewerScene* scene = current_;
        if (!scene->objects.empty()) {
            const POINT point{x, y};
            int32_t part = 0, face = 0, extra = 0;
            float barycentrics[2] = {}, texCoords[2] = {};
            if (SUCCEEDED(PickScene(&request_, static_cast<UINT>(scene->objects.size()),
                                    scene->objects.data(), &point, 0, &info->hit, &info->objectIndex, &part,
                                    &face, barycentrics, texCoords, &info->material, &extra,
                                    &info->position)) &&
                info->hit && info->objectIndex >= 0 &&
                static_cast<size_t>(info->objectIndex) < scene->objects.size())
                info->object = scene->objects[info->objectIndex];
        }
    }
    AfterFrame();
    return true;
}
bool qorn3DViewerImpl::SavePicture(ViewerScene* scene, const char* path, int width, int height,
                                   const char* mimeType, int quality,
                                   const qornvis::SceneProgressCallback* progress) {
    if (!path || width <= 0 || height <= 0) return false;
    Gdiplus::Bitmap picture(width, height, Gdiplus::PixelFormat32bppARGB);
    if (picture.GetLastStatus() != Gdiplus::Ok) return false;
    if (!RenderToBitmap(scene, &picture, quality, progress)) return false;
    CLSID encoder{};
    if (!Gdiplus::CqpImageEncoders().GetCodecByMimeType(mimeType, &encoder)) return false;
    const std::u16string name = platform::base::Utf8ToUtf16(path);
    return picture.Save(reinterpret_cast<const WCHAR*>(name.c_str()), &encoder) == Gdiplus::Ok;
}

// The view drawn s times the window's size (s the square root of the quality) and scaled into the
// target. A window that cannot draw (hidden, no back buffer) gives false rather than an empty
// picture, and so does a size beyond what the imaging layer can hold.
bool qorn3DViewerImpl::RenderToBitmap(ViewerScene* scene, Gdiplus::Image* bitmap, int quality,
                                      const qornvis::SceneProgressCallback* progress) {
    if (!scene) scene = current_;
    Gdiplus::Image* target = bitmap;
    if (!scene || !target || !m_hWnd) return false;
    RECT client{};
    CWnd::GetClientRect(&client);
    const double s = std::sqrt(static_cast<double>(static_cast<uint16_t>(quality)));
    const double width = std::floor(s * (client.right - client.left));
    const double height = std::floor(s * (client.bottom - client.top));
    if (width < 1 || height < 1 || width * height * 3 > static_cast<double>(kMaxPictureBytes)) return false;
    Gdiplus::Bitmap drawn(static_cast<INT>(width), static_cast<INT>(height), Gdiplus::PixelFormat24bppRGB);
    if (drawn.GetLastStatus() != Gdiplus::Ok) return false;
    bool rendered = false;
    if (PrepareRequest()) {
        // Lit as the window is: the scene's lights, or the frame's rig.
        const bool own = !scene->lights.empty() && !scene->useGeneratedLights;
        const std::vector<Light_*>& lights = own ? scene->lights : generatedLights_;
        qornvis::CQVSceneDrawerUser user(static_cast<UINT>(scene->objects.size()), scene->objects.data(),
                                         static_cast<UINT>(lights.size()), lights.data());
        qornvis::CQVSceneToBitmap drawer(&user, request_, &drawn,
                                         progress ? *progress : qornvis::SceneProgressCallback{});
        rendered = drawer.Render(nullptr, nullptr, nullptr);
    }
    AfterFrame();
    if (!rendered) return false;
    Gdiplus::Graphics* graphics = Gdiplus::Graphics::FromImage(target);
    if (!graphics) return false;
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics->SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    const Gdiplus::RectF placed(-0.5f, -0.5f, static_cast<float>(target->GetWidth()) + 0.5f,
                                static_cast<float>(target->GetHeight()) + 0.5f);
    const bool drawnIn = graphics->DrawImage(&drawn, placed) == Gdiplus::Ok;
    delete graphics;
    return drawnIn;
}
void qorn3DViewerImpl::AddTextureMemory(int*) {}
void qorn3DViewerImpl::SetLightBuffers(bool on) {
    current_->lightBuffersOn = on;
    if (!lightBufferDriver_) return;
    lightBufferDriver_->Clear();
    if (on) lightBufferDriver_->Compute(this);
}

bool qorn3DViewerImpl::WantsLightBuffers() {
    return true;
}
void qorn3DViewerImpl::GetObjects(qornvis::ObjectWrapperVector* objects) {
    for (Object_* object : current_->objects)
        objects->emplace_back(object);
}
void qorn3DViewerImpl::GetLights(RenderRequest*, std::vector<qornvis::qvhLightWrapper>* lights) {
    PrepareRequest();
    ViewerScene* scene = current_;
    const bool generated = !generatedLights_.empty() && (scene->useGeneratedLights || scene->lights.empty());
    for (Light_* light : generated ? generatedLights_ : scene->lights) {
        qornvis::qvhLightWrapper wrapper;
        wrapper.Attach(light, true);
        lights->push_back(wrapper);
    }
    AfterFrame();
}
bool qorn3DViewerImpl::PrepareRequest(RenderRequest* request) {
    if (!PrepareRequest()) return false;
    *request = request_;
    return true;
}
void qorn3DViewerImpl::GetOptions(LightBufOptions* options) {
    options->OnWhat = 3;
    options->Resolution = 2;
    options->Intensity = 1.0f;
    options->AmbientOcclusion = 0;
    options->AmbientIntensity = 0.2f;
}
void qorn3DViewerImpl::OnFailed() {}
bool qorn3DViewerImpl::OnProgress(float) {
    return true;
}
void qorn3DViewerImpl::OnBegin() {}
void qorn3DViewerImpl::OnEnd() {}
namespace {

// The sky the framework application asks for (behaviour 34) when no background is set.
TextureGroupDesc DefaultSky() {
    TextureGroupDesc sky{};
    sky.kind = 1;
    sky.colorA = {26 / 255.0f, 102 / 255.0f, 1, 1};
    sky.colorB = {202 / 255.0f, 218 / 255.0f, 251 / 255.0f, 1};
    sky.colorC = {21 / 255.0f, 74 / 255.0f, 0, 1};
    sky.colorD = {60 / 255.0f, 214 / 255.0f, 0, 1};
    return sky;
}

// Whether the running application is the framework's (its run-time class or a base of it is
// "CQFWinApp") and asks for the default sky.
bool ApplicationWantsSky() {
    CWinApp* app = AfxGetApp();
    if (!app) return false;
    for (const CRuntimeClass* c = app->GetRuntimeClass(); c; c = c->m_pBaseClass)
        if (c->m_lpszClassName && std::strcmp(c->m_lpszClassName, "CQFWinApp") == 0) {
            const int32_t behaviour = 34;
            return static_cast<CQFWinApp*>(app)->HasBehaviour(&behaviour);
        }
    return false;
}

const UINT kIsDialogContainer = framework::messages::Register(framework::messages::kIsDialogContainer);
const UINT kIsDialogImpl = framework::messages::Register(framework::messages::kIsDialogImpl);
const UINT kDrawChildBackground = framework::messages::Register(framework::messages::kDrawChildBackground);

} // namespace

void qorn3DViewerImpl::RebuildBackground() {
    ViewerScene* scene = current_;
    if (scene->backgroundObject) ReleaseTextureGroup(&scene->backgroundObject);
    scene->backgroundCreated = 1;
    if (scene->backgroundSet) {
        CreateTextureGroup(&scene->background, &scene->backgroundObject);
        return;
    }
    if (ApplicationWantsSky()) {
        const TextureGroupDesc sky = DefaultSky();
        CreateTextureGroup(&sky, &scene->backgroundObject);
    }
}

void qorn3DViewerImpl::SetBackground(bool set, const TextureGroupDesc* desc) {
    current_->backgroundFromParent = 0;
    if (desc) current_->background = *desc;
    current_->backgroundSet = set;
    RebuildBackground();
    current_->viewDirty = 1;
    RedrawNow();
}

// A picture of what the parent shows under the viewer becomes the background: a dialog
// container's page or a framework dialog paints it; any other parent leaves it black.
void qorn3DViewerImpl::UseParentBackground() {
    RECT window{};
    CWnd::GetWindowRect(&window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    if (width <= 0 || height <= 0) return;
    current_->backgroundFromParent = 1;
    Gdiplus::Bitmap picture(width, height, Gdiplus::PixelFormat32bppARGB);
    if (picture.GetLastStatus() != Gdiplus::Ok) return;
    {
        Gdiplus::Graphics graphics(&picture);
        graphics.Clear(Gdiplus::Color(0xff000000));
        // A dialog container, or a framework dialog that holds the viewer as a child, draws in
        // its client coordinates the background under a screen rectangle.
        HWND parent = ::GetParent(m_hWnd), painter = nullptr;
        if (parent && kIsDialogContainer && ::SendMessageA(parent, kIsDialogContainer, 0, 0))
            painter = parent;
        else if (parent && (CWnd::GetStyle() & WS_CHILD) && kIsDialogImpl) {
            HWND dialog = reinterpret_cast<HWND>(::SendMessageA(parent, kIsDialogImpl, 0, 0));
            if (dialog && CWnd::FromHandlePermanent(dialog)) painter = dialog;
        }
        if (painter && kDrawChildBackground) {
            const Gdiplus::CqpTransformSaver moved(graphics, m_hWnd, painter);
            framework::messages::SendWithAddresses(painter, kDrawChildBackground,
                                                   reinterpret_cast<WPARAM>(&graphics),
                                                   reinterpret_cast<LPARAM>(&window));
        }
    }
    parentPicture_.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Gdiplus::Color c;
            picture.GetPixel(x, y, &c);
            parentPicture_[static_cast<size_t>(y) * width + x] = c.GetValue();
        }
    HBITMAP handle = nullptr;
    if (picture.GetHBITMAP(Gdiplus::Color(0xff000000), &handle) != Gdiplus::Ok || !handle) return;
    const TextureOptions options{width, height, 1, static_cast<D3DFORMAT>(20), 4, 4, 0xff000000};
    Texture_* texture = nullptr;
    CreateTextureFromBitmapHandle(handle, &options, &texture, "parent background");
    DeleteObject(handle);
    if (!texture) return;
    TextureGroupDesc desc{};
    desc.kind = 2;
    desc.colorA = {0.5f, 0.5f, 0.5f, 1.0f};
    desc.textureCount = 1;
    Texture_* textures[1] = {texture};
    desc.textures = textures;
    desc.stretch = 1;
    current_->background = desc;
    current_->backgroundSet = 1;
    RebuildBackground();
    current_->background.textures = nullptr; // the background object holds its own reference
    current_->background.textureCount = 0;
    QVReleaseTexture(&texture);
    current_->viewDirty = 1;
    RedrawNow();
}
LRESULT qorn3DViewerImpl::OnUpdateData(WPARAM, LPARAM) {
    return 1;
}
