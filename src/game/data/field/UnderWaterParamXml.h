// Under-water light attenuation and distortion per environment name, one
// parameter set for each inner weather and inner time (4 x 4).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct UnderWaterParam {
    std::int32_t weather;
    std::int32_t time;
    bool enable;
    float transHalfReduLengthR;
    float transHalfReduLengthG;
    float transHalfReduLengthB;
    float distortionLength;
    float distortionNormalTexRange;
};

class UnderWaterParamXml {
public:
    static constexpr const char* kPath = "Saves/FieldMap/under_water_param.xml";
    // The environment keeps parameter sets for inner weathers and times 0..3.
    static constexpr std::int32_t kInnerCount = 4;

    static UnderWaterParamXml* getInstance();  // created on first use
    static UnderWaterParamXml* peekInstance();
    static void deleteInstance();
    static void registerLoadStep();

    bool load();
    // Every row of the name in file order, or null.
    const std::vector<UnderWaterParam>* getParams(const std::string& name) const;

    // Whether a row names one of the 4 x 4 parameter sets. Rows with a weather
    // or time above 3 are kept by the load (after its report) but set nothing.
    static bool isApplicable(const UnderWaterParam& param);
    // The row that sets the parameters of (weather, time) for a name: the
    // last applicable row of that pair, or null.
    const UnderWaterParam* getParamSet(const std::string& name, std::int32_t weather, std::int32_t time) const;

private:
    std::unordered_map<std::string, std::vector<UnderWaterParam>> params_{8};
};
