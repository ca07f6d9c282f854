#pragma once
// Registers the menu manager, the popup base's popups of the main menu, the level selection and the consent popups. Idempotent.
void registerMenuTypes();
