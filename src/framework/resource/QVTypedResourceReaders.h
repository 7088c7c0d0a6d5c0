#pragma once
// Registers the typed resources of field and character containers as the
// pack creators' entry readers (environment, lights, swing and rig
// parameters, placement, collision shapes, object ids, common information,
// decals, grass and rivers) and the texture-file reader. Called before packs are loaded; calling it
// again stores the same readers, so repeated start-ups are harmless.
namespace brisal {

void registerTypedResourceReaders();

}  // namespace brisal
