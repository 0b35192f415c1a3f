#pragma once
// The runtime services a scene's behaviours reach. Pointers are never null while a scene runs.
class Ads;
class AudioListener;
class Display;
class Input;
class Network;
class Physics;
class Prefs;
class Random;
class SceneLoader;
class Ui;
struct Time;

struct Services {
    Time* time = nullptr;
    Prefs* prefs = nullptr;
    Random* random = nullptr;
    Input* input = nullptr;
    Ui* ui = nullptr;
    Display* display = nullptr;
    SceneLoader* scenes = nullptr;
    AudioListener* listener = nullptr;
    Physics* physics = nullptr;
    Ads* ads = nullptr;
    Network* network = nullptr;
};
