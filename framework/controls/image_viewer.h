// CQFViewerBase, a child window that paints through one operation and answers the data-exchange
// message, and CQFImageViewer, which shows one picture (a file, a picture resource or a GDI+ image
// handed in) fitted into its client area, optionally centred, over a checkerboard, with animated
// pictures played on timer 1234. Mouse clicks are swallowed: there is no zoom or scroll.
#pragma once

#include "engine/scene/imaging/image_codecs.h"
#include "platform/mfc/wnd.h"

#include <cstdint>
#include <string>

class CQFViewerBase : public CWnd {
public:
    explicit CQFViewerBase(bool autoDelete) : autoDelete_(autoDelete) {}

    virtual void SetAutoDelete(bool autoDelete) { autoDelete_ = autoDelete; }
    // Paints the client area (WM_PAINT).
    virtual void Draw(CDC* dc) = 0;
    // The answer to "QFWmUpdateData".
    virtual LRESULT OnUpdateData(WPARAM wParam, LPARAM lParam) { return 1; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // With auto delete the object deletes itself once its window is gone.
    void PostNcDestroy() override;

private:
    bool autoDelete_;
};

// The picture's place in a client area of width x height for a picture of pictureWidth x
// pictureHeight: fitted to the area keeping the proportions (centred) when stretching or when the
// picture does not fit; otherwise at its own size, centred or at the top left. False for a picture
// without size.
bool LayoutImageRect(int width, int height, int pictureWidth, int pictureHeight, bool stretch, bool centre,
                     RECT* shown);

class CQFImageViewer : public CQFViewerBase {
public:
    static constexpr UINT_PTR kAnimationTimer = 1234;
    static constexpr UINT kDefaultFrameDelay = 300; // ms, for animations without a delay

    explicit CQFImageViewer(bool animate);
    ~CQFImageViewer() override;

    virtual bool LoadFromFile(const char* path);
    virtual bool LoadFromResource(UINT pictureId);
    virtual void SetStretch(bool stretch);
    virtual void SetCentred(bool centre);
    virtual void SetTransparentBackground(bool transparent);
    virtual void SetCheckerboard(bool checkerboard);
    // The viewer owns the image when owned is set (it deletes a refused one too).
    virtual bool SetImage(Gdiplus::Image* image, bool owned);
    virtual void SetCheckerColors(Gdiplus::ARGB first, Gdiplus::ARGB second);
    // Shows the image (not owned) and refuses every other picture until the lock is replaced.
    virtual bool SetLockedImage(Gdiplus::Image* image);
    virtual bool HasImage();
    virtual Gdiplus::PointF ClientToImage(POINT client);
    virtual POINT ImageToClient(Gdiplus::PointF picture);

    void Draw(CDC* dc) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    const std::string& GetPath() const { return path_; }

private:
    // Stops the animation and lets the picture go.
    void ClearImage();
    void SetFlag(bool& flag, bool value);
    void Repaint(BOOL erase);
    bool GetLayout(RECT* shown);
    void OnAnimationTimer();
    // Asks the parent to paint its background behind the viewer (the framework dialogs' background
    // protocol); false when the parent does not offer it.
    bool PaintParentBackground(Gdiplus::Graphics& graphics);

    std::string path_;
    Gdiplus::CqpImageWrapper image_;
    bool animate_;
    bool stretch_ = false;
    bool centre_ = false;
    bool transparentBackground_ = false;
    bool checkerboard_ = true;
    Gdiplus::Image* lockedImage_ = nullptr;
    Gdiplus::ARGB checkerFirst_ = 0xFFFFFFFF;
    Gdiplus::ARGB checkerSecond_ = 0xFF808080;
};
