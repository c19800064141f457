#pragma once
// The game's composition root, run once by the executable at start-up, after the scenes are
// registered and before the first one loads:
// - the stored classic campaign is read;
// - the services every scene calls (backend client, remote configuration, adverts, consent,
//   app-open adverts, notifications) are created on one object kept across scenes, on the
//   platform's defaults (the local backend, where the client logs in at its start; no advert
//   ready);
// - the hooks of the stores and the battle that wait for a part of the game built above them
//   are installed here, where both sides can be named.
// A hook whose owner is not built yet stays unset; the wiring test lists those by name.
namespace platform {
class GameObject;
}

// The object holding the services; null before SetUpGame ran.
platform::GameObject* GameServicesObject();

void SetUpGame();

// The executable's reset list: every static store, cache, hook and singleton registration of the
// game back to its start-up state. The test fixtures run it before and after every test.
void ResetGameState();
