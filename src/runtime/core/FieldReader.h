#pragma once
// Reads the current value of what a component binds, for scripts: any field its Bind names, its
// plain state, and a few the runtime knows (a transform's world pose, an object's active flags,
// a behaviour's enabled switch, an animation's playing clip); and compares such values.
#include <string>
#include <vector>

class GameObject;

// The value of TYPE.FIELD on the object ("Transform.position", "DoorScript.isOpen",
// "AudioSource#2.volume"), as text: numbers with up to 6 digits, vectors "x,y,z", references as
// object paths or "null", lists comma-separated. False with the reason in error.
bool ReadField(const GameObject& object, const std::string& typeAndField, std::string& value, std::string& error);

// Compares a value with OP (= < > ~ in) and the expected words: "" when it holds, otherwise what
// was expected and found. `~ V [TOL]` is within TOL (0.01 unless given) per component; `in A..B`
// is an inclusive range, `in A B C` one of the words.
std::string CompareValue(const std::string& what, const std::string& actual, const std::string& op,
                         const std::vector<std::string>& expected);
