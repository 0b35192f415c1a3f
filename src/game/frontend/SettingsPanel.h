#pragma once
// The settings screen shared by the menu and the pause menu: a row of tabs, one page per topic.
// The panel's object stays active so the settings behaviours beside it apply the stored choices at
// start; its Screen child is what opens and closes.
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Operation.h"

class Button;
class GameObject;

class SettingsPanel : public Behaviour {
public:
    void Bind(Binder& b) override;
    void Start() override;

    // Shows the screen on the page last shown and runs the refresh calls (marks, slider values).
    void Open();
    void Close();
    // Shows page i alone and marks its tab; out of range is ignored.
    void ShowPage(int i);

    bool IsOpen() const;
    int CurrentPage() const { return page; }

private:
    GameObject* Screen = nullptr;
    std::vector<GameObject*> Pages;  // in tab order
    std::vector<Button*> Tabs;       // a tab is marked by its first child, like the choice buttons
    std::vector<OpCall> onOpen;
    int page = 0;
};
