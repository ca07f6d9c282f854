#pragma once
// Registers the guidance components of the world scenes: the hint panel and the tutorial.
void registerGuidanceTypes();
