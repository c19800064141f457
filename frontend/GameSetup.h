#pragma once
// The game's composition root, run once by the executable at start-up, after the scenes are
// registered and before the first one loads:
// - the stored classic campaign is read;
// - the services every scene calls are not made here: the start-up scene creates them
//   (StartupServices, on one object kept across scenes); a run started in another scene makes
//   them through StartGameServices, standing in for the start-up scene;
// - the hooks of the stores and the battle that wait for a part of the game built above them
//   are installed here, where both sides can be named.
// A hook whose owner is not built yet stays unset; the wiring test lists those by name.
namespace platform {
class GameObject;
}

// The object holding the services; null before the start-up scene (or StartGameServices) made it.
platform::GameObject* GameServicesObject();
// The services of the start-up scene, for a run that starts in another scene.
void StartGameServices();

void SetUpGame();

// The executable's reset list: every static store, cache, hook and singleton registration of the
// game back to its start-up state. The test fixtures run it before and after every test.
void ResetGameState();
