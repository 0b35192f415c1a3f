/*
 * Switches one screen object on and off and shows one of its pages at a time, with page
 * remembering the last valid choice across Close and Open.
 */
#include "game/frontend/SettingsPanel.h"

#include "platform/Binder.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"

void SettingsPanel::Bind(Binder& b) {
    b("Screen", Screen);
    b("Pages", Pages);
    b("Tabs", Tabs);
    b("onOpen", onOpen);
    b.Op("Open", &SettingsPanel::Open);
    b.Op("Close", &SettingsPanel::Close);
    b.Op("ShowPage", &SettingsPanel::ShowPage);
    b.Op("IsOpen", &SettingsPanel::IsOpen);
    b.Op("CurrentPage", &SettingsPanel::CurrentPage);
}

void SettingsPanel::Start() { ShowPage(page); }

void SettingsPanel::Open() {
    if (Screen) Screen->SetActive(true);
    ShowPage(page);
    // Runs after ShowPage, so the refresh calls find the screen and the chosen page already
    // switched on.
    for (const OpCall& call : onOpen) RunOpCall(call, &Object());
}

void SettingsPanel::Close() {
    if (Screen) Screen->SetActive(false);
}

bool SettingsPanel::IsOpen() const { return Screen && Screen->ActiveInHierarchy(); }

void SettingsPanel::ShowPage(int i) {
    // Returning before page is set keeps the last good page for the next Open.
    if (i < 0 || i >= static_cast<int>(Pages.size())) return;
    page = i;
    for (int k = 0; k < static_cast<int>(Pages.size()); ++k)
        if (Pages[k]) Pages[k]->SetActive(k == i);
    for (int k = 0; k < static_cast<int>(Tabs.size()); ++k) {
        if (!Tabs[k]) continue;
        const auto& children = Tabs[k]->GetTransform().Children();
        if (!children.empty()) children[0]->Object().SetActive(k == i);
    }
}
