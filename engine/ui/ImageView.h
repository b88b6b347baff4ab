#pragma once
#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

/// \brief A widget showing one image (a file or a sheet frame); its size follows the image unless set
/// by hand, in which case the image is stretched to it.
class ImageView : public Widget {
public:
    static ImageView* create();
    /// \brief An image view showing `name` (missing art is logged and leaves it empty).
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool init() override;
    bool init(const std::string& name, TextureResType type);

    /// \brief Shows another image; false (logged) when the art is missing, which empties the view.
    bool loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    /// \brief The name last loaded.
    const std::string& getTextureFile() const { return file_; }
    /// \brief Kept as a flag: the image is stretched whole, never in nine pieces.
    void setScale9Enabled(bool on) { scale9_ = on; }
    bool isScale9Enabled() const { return scale9_; }
    /// \brief The image node.
    Sprite* getRenderer() const { return image_; }

    Size getVirtualRendererSize() const override;

protected:
    ImageView() = default;
    template <typename T, typename Init>
    friend T* ::engine::createAutoreleased(Init&& init);

    void onSizeChanged() override;
    void updateLook() override;

private:
    Sprite* image_ = nullptr;  // a child, owned by the tree
    std::string file_;
    bool scale9_ = false;
};

}  // namespace engine::ui
