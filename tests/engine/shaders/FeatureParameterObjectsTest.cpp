#include <gtest/gtest.h>

#include "engine/shader/CLightPropagationVolume.h"
#include "engine/shaders/CAlbedoRetouch2Accessory.h"
#include "engine/shaders/CAlbedoRetouchAccessory.h"
#include "engine/shaders/CIndexedRampAccessory.h"
#include "engine/shaders/CIndexedRimAccessory.h"
#include "engine/shaders/CLightMapAccessory.h"
#include "engine/shaders/CToneMapAccessory.h"
#include "engine/shaders/CWeatheringAccessory.h"
#include "engine/shaders/FeatureAccessories.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;

// Every feature's parameter object goes through the one template: made
// with count 1 and tag 6 from the given allocator, installed as the
// feature's default with a counted reference (the new one taken first),
// given back to its allocator at count 0.
template <class T>
class FeatureParameterObjects : public ::testing::Test {
protected:
    void TearDown() override {
        T::SetDefault(nullptr);
        EXPECT_EQ(heap.live, 0) << "every object went back to its allocator";
    }
    testsupport::TestAllocator heap;
};

using FeatureParameterTypes =
    ::testing::Types<CGlossinessFaderParameter, COccFaderParameter, CShadowBiasParameter, CFeatureScaleParameter,
                     CToneMapParameter, CLightMapParameter, CAlbedoRetouch2Parameter, CAlbedoRetouchParameter,
                     CWeatheringParameter, CIndexedRampParameter, CIndexedRimTable, CLightPropagationVolumeSettings>;
TYPED_TEST_SUITE(FeatureParameterObjects, FeatureParameterTypes);

TYPED_TEST(FeatureParameterObjects, InstallAndReplaceCountReferences) {
    TypeParam* a = TypeParam::Create(&this->heap);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(a->allocator, &this->heap);
    TypeParam* b = TypeParam::Create(&this->heap);
    ASSERT_NE(b, nullptr);

    TypeParam::SetDefault(a);
    EXPECT_EQ(TypeParam::GetDefault(), a);
    EXPECT_EQ(a->GetRefCount(), 2);
    // Installing the installed object again must not drop it on the way.
    a->Release();
    TypeParam::SetDefault(a);
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(TypeParam::GetDefault(), a);

    TypeParam::SetDefault(b);
    EXPECT_EQ(TypeParam::GetDefault(), b);
    EXPECT_EQ(b->GetRefCount(), 2);
    TypeParam::SetDefault(nullptr);
    EXPECT_EQ(TypeParam::GetDefault(), nullptr);
    EXPECT_EQ(b->GetRefCount(), 1);
    b->Release();
}

TYPED_TEST(FeatureParameterObjects, AFailedAllocationAnswersNull) {
    this->heap.refuse = true;
    EXPECT_EQ(TypeParam::Create(&this->heap), nullptr);
    EXPECT_EQ(TypeParam::GetDefault(), nullptr);
}

}  // namespace
