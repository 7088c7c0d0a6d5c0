#include "framework/resource/QVTypedResourceReaders.h"

#include <cstring>

#include "framework/resource/QVResourceColl.h"
#include "framework/resource/QVResourceCreator.h"
#include "framework/resource/QVResourceEnv.h"
#include "framework/resource/QVResourceLight.h"
#include "framework/resource/QVResourceOid.h"
#include "framework/resource/QVResourceOpl2.h"
#include "framework/resource/QVResourceSurface.h"
#include "framework/resource/QVResourceSwg.h"
#include "framework/resource/QVTextureFileReader.h"

namespace brisal {

namespace {

template <class T, T* (*Create)(vexa::IInputStream*, vexa::IMemoryAllocator*, std::uint64_t)>
vexa::CResource* readSection(vexa::IInputStream* stream, const ResourceReadArgs& args) {
    return Create(stream, args.allocator, args.entrySize);
}

vexa::CResource* readPlacement(vexa::IInputStream* stream, const ResourceReadArgs& args) {
    QVResourceOpl2* placement =
        QVResourceOpl2::CreateOpl2(stream, args.allocator, args.readExtra, args.entrySize);
    if (!placement || !args.namePrefix || !*args.namePrefix) return placement;
    const std::uint32_t prefixLength = static_cast<std::uint32_t>(std::strlen(args.namePrefix));
    for (PlacementGroup& group : placement->mainGroups.groups) {
        group.name.insert(0, args.namePrefix);
        group.nameLength += prefixLength;
    }
    return placement;
}

vexa::CResource* readSwing(vexa::IInputStream* stream, const ResourceReadArgs& args) {
    return QVResourceSwg::CreateSwg(stream, args.entrySize, args.allocator);
}

}  // namespace

void registerTypedResourceReaders() {
    setResourceReader(ResourceReaderKind::Environment, readSection<QVResourceEnv, QVResourceEnv::CreateEnv>);
    setResourceReader(ResourceReaderKind::Light, readSection<QVResourceLight, QVResourceLight::CreateLight>);
    setResourceReader(ResourceReaderKind::CollisionShapes,
                      readSection<QVResourceColl, QVResourceColl::CreateColl>);
    setResourceReader(ResourceReaderKind::Decal, readSection<QVResourceDecal, QVResourceDecal::CreateDecal>);
    setResourceReader(ResourceReaderKind::Grass, readSection<QVResourceGrass, QVResourceGrass::CreateGrass>);
    setResourceReader(ResourceReaderKind::River, readSection<QVResourceRiver, QVResourceRiver::CreateRiver>);
    setResourceReader(ResourceReaderKind::CommonInfo,
                      readSection<QVResourceCommonInfo, QVResourceCommonInfo::CreateCommonInfo>);
    setResourceReader(ResourceReaderKind::ObjectIds, readSection<QVResourceOid, QVResourceOid::CreateOid>);
    setResourceReader(ResourceReaderKind::RigParam,
                      readSection<QVResourceRTRigParam, QVResourceRTRigParam::CreateRTRigParam>);
    setResourceReader(ResourceReaderKind::Swing, readSwing);
    setResourceReader(ResourceReaderKind::Placement, readPlacement);
    registerTextureReader();
    setResourceReader(ResourceReaderKind::Model, readModelFile);
    setResourceReader(ResourceReaderKind::Motion, readMotionFile);
    setResourceReader(ResourceReaderKind::G1H, readMorphFile);
}

}  // namespace brisal
