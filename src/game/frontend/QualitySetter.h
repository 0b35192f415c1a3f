#pragma once
// Display settings: the rendering resolution and the graphics quality, stored and re-applied at start.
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
    // Marks the stored choice's button and unmarks the others of its row.
    void SetQualityButtons();
    void SetResolutionButtons();

    // A button is marked by showing its marker: the first child of the button's object.
    static bool IsMarked(const Button* b);

    static constexpr const char* QUALITY = "quality";
    static constexpr const char* RESOLUTION = "resolution";

private:
    static void Mark(const std::vector<Button*>& row, int index);

    Camera* cam = nullptr;
    std::vector<Button*> QualityButtons;     // one per graphics choice, in choice order
    std::vector<Button*> ResolutionButtons;  // one per resolution choice, in choice order
    int xx = 0;  // width last chosen, pixels
    int yy = 0;  // height last chosen, pixels
};
