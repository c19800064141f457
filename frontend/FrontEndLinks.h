#pragma once
// Connects the front end to the parts below it that cannot include it: the battle leaves
// through the loading overlay. Run once at start-up by the executable.
void InstallFrontEndLinks();
