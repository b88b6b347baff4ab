#pragma once
#include <string>

#include "engine/core/RefPtr.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

/// \brief A progress bar: the bar image cut to a percentage of its width, filling from the left
/// (LEFT) or from the right (RIGHT).
///
/// Its size follows the bar image unless set by hand, in which case the image is stretched to it.
class LoadingBar : public Widget {
public:
    /// \brief The side the bar fills from.
    enum class Direction { LEFT, RIGHT };

    /// \brief An empty bar at 100 %.
    static LoadingBar* create();
    static LoadingBar* create(const std::string& name, float percent = 0.f);
    static LoadingBar* create(const std::string& name, TextureResType type, float percent = 0.f);
    bool init() override;

    /// \brief The bar image (missing art is logged and shows no bar).
    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    /// \brief Sets the fill, clamped to 0..100 (not-a-number counts as 0).
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction direction);
    Direction getDirection() const { return direction_; }
    /// \brief Kept as a flag: the bar is cut, never stretched in nine pieces.
    void setScale9Enabled(bool on) { scale9_ = on; }
    bool isScale9Enabled() const { return scale9_; }

    /// \brief The node showing the visible part of the bar.
    Sprite* getRenderer() const { return bar_; }
    Size getVirtualRendererSize() const override;

protected:
    LoadingBar() = default;
    template <typename T, typename Init>
    friend T* ::engine::createAutoreleased(Init&& init);

    void onSizeChanged() override;
    void updateLook() override;

private:
    void updateBar();

    Sprite* bar_ = nullptr;  // a child, owned by the tree
    RefPtr<SpriteFrame> frame_;
    float percent_ = 100.f;
    Direction direction_ = Direction::LEFT;
    bool scale9_ = false;
};

}  // namespace engine::ui
