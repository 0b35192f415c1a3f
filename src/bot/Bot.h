#pragma once
// The bot: plays "Night Ward" from the launch scene through the menu, day after day, until it
// leaves through the exit. It reads the world as a player who knows the building would (where
// things lie, where the Nurse is, what the store holds) and acts only through the player's
// inputs, by the same steps the scenario scripts use: the joystick and the look drag (walkto,
// aim, stick), the on-screen buttons (use, click, fire) and the menu's buttons.
#include <iosfwd>

class ScriptContext;
class ScriptSteps;

struct BotOptions {
    int difficulty = 1;  // 0 easy, 1 normal, 2 hard, 3 ghost mode
    int days = 0;        // stop after this many days; 0: the budget, or MAX_DAYS without one
};

// Plays the game; one report line per day and a summary go to `report`. 0 on a victory.
int RunBot(ScriptContext& ctx, const ScriptSteps& steps, const BotOptions& options, std::ostream& report);
