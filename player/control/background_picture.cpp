// The control's background picture: BackPictureURL from the picture cache or downloaded, and the
// preview pictures shown as the background.
#include "engine/scene/texture.h"
#include "player/control/control.h"
#include "player/services/downloads.h"

#include <algorithm>

namespace player {

namespace {
constexpr DISPID kDispBackPictureUrl = 0x13;

// A name with a ':' before its first '/' (or, without one, its first '\') is an address or a
// drive path of its own: it gets no fall-backs below the texture folders.
bool NamesItsOwnPlace(const std::string& name) {
    size_t cut = name.find('/');
    if (cut == std::string::npos) cut = name.find('\\');
    const size_t colon = name.find(':');
    return colon != std::string::npos && colon < cut;
}
} // namespace

std::vector<std::string> CPreviewCtrl::BackgroundPictureCandidates(const std::string& name) const {
    std::vector<std::string> candidates{name};
    if (NamesItsOwnPlace(name)) return candidates;
    if (!textureBaseUrl_.empty()) candidates.push_back(textureBaseUrl_ + "/" + name);
    if (!texturePath_.empty()) candidates.push_back("file://" + texturePath_ + "/" + name);
    return candidates;
}

void CPreviewCtrl::ReleaseCachedPicture() {
    if (!cachedPicture_) return;
    Texture_* picture = cachedPicture_;
    cachedPicture_ = nullptr;
    Caches().pictures.Release(picture);
}

void CPreviewCtrl::LoadBackgroundPicture() {
    if (ShowPendingDataPicture() || backPictureUrl_.empty()) return;
    if (Held<Texture_> cached = Caches().pictures.Lookup(backPictureUrl_)) {
        // The look-up gave this control a use and a reference; the previous use goes.
        ReleaseCachedPicture();
        cachedPicture_ = cached.Detach();
        if (std::find(previewPictures_.begin(), previewPictures_.end(), cachedPicture_) ==
            previewPictures_.end()) {
            QVTextureAddRef(cachedPicture_);
            previewPictures_.push_back(cachedPicture_);
        }
        pictureMode_ = 1;
        ShowPreviewPictures(false);
        backPictureReady_ = true;
        Redraw();
        return;
    }
    StartBackgroundDownload(BackgroundPictureCandidates(backPictureUrl_));
}

void CPreviewCtrl::ShowPreviewPictures(bool cache) {
    // A background the object's own record set stays.
    if (backgroundFromObject_ || background_.mode == kHostBackgroundMode) return;
    if (cache && !previewPictures_.empty() && !backPictureUrl_.empty()) {
        Texture_* picture = previewPictures_.front();
        // A look-up gives a use and a reference when the name is cached.
        Held<Texture_> use = Caches().pictures.Lookup(backPictureUrl_);
        if (use.Get() != picture) {
            // A new entry starts with this control's use; an entry of another picture under the
            // name takes this one and keeps the looked-up use.
            QVTextureAddRef(picture);
            Caches().pictures.Add(backPictureUrl_, picture);
            use = Held<Texture_>::Share(picture);
        }
        if (cachedPicture_ == use.Get()) {
            Caches().pictures.Release(use.Detach()); // this control had its use already
        } else {
            ReleaseCachedPicture();
            cachedPicture_ = use.Detach();
        }
    }
    ResetBackground();
    backgroundShowsPreviews_ = false;
    if ((pictureMode_ != 1 && pictureMode_ != 2) || previewPictures_.empty()) return;
    for (Texture_* picture : previewPictures_) {
        QVTextureAddRef(picture);
        backgroundTextures_.push_back(picture);
    }
    BackgroundDesc& desc = background_.desc;
    desc.kind = kBackgroundPicture;
    desc.textureCount = static_cast<uint32_t>(backgroundTextures_.size());
    desc.textures = backgroundTextures_.data();
    desc.textureRect[0] = 0.0f;
    desc.textureRect[1] = 1.0f;
    desc.textureRect[2] = 0.0f;
    desc.textureRect[3] = 1.0f;
    if (pictureMode_ == 2)
        desc.useTextureRect = 1;
    else
        desc.stretch = 1;
    backgroundShowsPreviews_ = true;
}

bool CPreviewCtrl::LoadBackgroundPictureFile(const std::string& file) {
    Texture_* picture = nullptr;
    if (FAILED(LoadTexture(file.c_str(), nullptr, &picture)) || !picture) return false;
    ReleasePreviewPictures();
    previewPictures_.push_back(picture);
    ShowPreviewPictures(true);
    backPictureReady_ = true;
    Redraw();
    return true;
}

void CPreviewCtrl::EndPreviewDisplay(LONG savedMode) {
    ReleasePreviewPictures();
    previewDisplayed_ = false;
    pictureMode_ = savedMode;
    if (!backgroundShowsPreviews_) return;
    backgroundShowsPreviews_ = false;
    if (!backgroundFromObject_ && background_.mode != kHostBackgroundMode) ResetBackground();
    backPictureReady_ = false;
    ShowMissingBackgroundPicture();
}

void CPreviewCtrl::ShowMissingBackgroundPicture() {
    if (!backPictureReady_ && !FindRunningDownload(kDownloadBackground)) LoadBackgroundPicture();
}

void CPreviewCtrl::TakeBackgroundPictureFile(const std::string& file, const std::string& url) {
    backPictureUrl_ = url;
    pictureMode_ = 1;
    LoadBackgroundPictureFile(file);
    Notify(kDispBackPictureUrl);
    MarkDirty();
}

} // namespace player
