#pragma once
// The settings objects the shading start-up installs, released at shut-down.
namespace brisal {
void releaseShadingSettings();
}
