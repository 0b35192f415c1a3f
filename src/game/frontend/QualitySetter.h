#pragma once
// Display settings: the rendering resolution, the graphics quality and the render scale, stored
// and re-applied at start.
#include <vector>

#include "platform/Behaviour.h"

class Button;
class Camera;

class QualitySetter : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;

    void SetResolution(int res);
    void SetGraphics(int g);
    // 0: automatic (the scale follows the frame's cost), 1..3: 50, 75 or 100 % of the view.
    void SetRenderScale(int choice);
    // Marks the stored choice's button and unmarks the others of its row.
    void SetQualityButtons();
    void SetResolutionButtons();
    void SetRenderScaleButtons();
    // The display's render scale for a stored choice (0: automatic).
    static float ScaleOfChoice(int choice);

    // A button is marked by showing its marker: the first child of the button's object.
    static bool IsMarked(const Button* b);

    static constexpr const char* QUALITY = "quality";
    static constexpr const char* RESOLUTION = "resolution";
    static constexpr const char* RENDER_SCALE = "renderscale";
    static constexpr int RENDER_SCALE_CHOICES = 4;

private:
    static void Mark(const std::vector<Button*>& row, int index);

    Camera* cam = nullptr;
    std::vector<Button*> QualityButtons;     // one per graphics choice, in choice order
    std::vector<Button*> ResolutionButtons;  // one per resolution choice, in choice order
    std::vector<Button*> RenderScaleButtons; // one per render-scale choice, in choice order
    int xx = 0;  // width last chosen, pixels
    int yy = 0;  // height last chosen, pixels
};
