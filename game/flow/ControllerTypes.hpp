#pragma once
// Registers the gameplay controller, with the world, player and puzzle types it composes.
void registerControllerTypes();
