#pragma once
// Full-screen covers over whatever a game mode draws: a layout of its own
// whose "__cover_top" node is brought in by the "__cover_anim_cover"
// animation and taken away by playing it backwards.
#include <memory>

class UIAnimCtrl;
class UIDataBase;
class UIImage;
class UINode;

class IScreenCover {
public:
    virtual ~IScreenCover() = default;
    virtual void Terminate() = 0;
    virtual void Update(float dt) = 0;
    virtual void Render() = 0;
    virtual bool IsVisible() = 0;
    virtual void SetVisible(bool on) = 0;
    virtual void PlayIn(bool skipToEnd, bool force) = 0;
    virtual void PlayOut(bool skipToEnd, bool force) = 0;
    virtual bool IsPlayingIn() = 0;
    virtual bool IsPlayedIn() = 0;
    virtual bool IsPlayingOut() = 0;
    virtual bool IsPlayedOut() = 0;
};

class ScreenCoverBase : public IScreenCover {
public:
    ScreenCoverBase();
    ~ScreenCoverBase() override;

    void Terminate() override;
    void Update(float dt) override;
    void Render() override;
    bool IsVisible() override;
    void SetVisible(bool on) override;
    void PlayIn(bool skipToEnd, bool force) override;
    void PlayOut(bool skipToEnd, bool force) override;
    bool IsPlayingIn() override;
    bool IsPlayedIn() override;
    bool IsPlayingOut() override;
    bool IsPlayedOut() override;
    virtual void OnInitialize() {}
    virtual void OnTerminate() {}
    virtual const char* GetLayoutPath() { return ""; }

    // Loads the layout once, then selects the cover: an outside node when
    // given, else the layout's "__cover_top".
    void Initialize(UINode* outsideTop);
    bool IsShown() const;

    UIDataBase* GetDataBase() const { return database_.get(); }
    UINode* GetRoot() const { return root_; }
    UINode* GetTop() const { return top_; }
    UIAnimCtrl* GetAnimCtrl() const { return animCtrl_; }

private:
    std::unique_ptr<UIDataBase> database_;
    UINode* root_ = nullptr;
    UINode* top_ = nullptr;
    UIAnimCtrl* animCtrl_ = nullptr;
};

class ScreenBlurCover : public ScreenCoverBase {
public:
    static constexpr const char* kLayoutFile = "Saves/ui_CMN/screen_cover/uil_screen_cover_blur.xml";

    void OnInitialize() override;
    void OnTerminate() override;
    const char* GetLayoutPath() override { return kLayoutFile; }

    // Deprecated accessors: each prints a warning first.
    UINode* GetBlurNode();
    UIImage* GetCoverImage();

private:
    UINode* blurNode_ = nullptr;
    UIImage* coverImage_ = nullptr;
};
