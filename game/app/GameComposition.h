#pragma once

/// Puts the game's layers together: the protocol layer (game/client) reaches the battle and the
/// screens only through the seams it declares, and this is where their implementations go in.
/// Called once by the program's entry before the client starts.
void InstallGameLayers();

/// Takes the implementations out again (the seams fall back to their defaults).
void UninstallGameLayers();
