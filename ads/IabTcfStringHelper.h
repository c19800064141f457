#pragma once
// The IAB TCF version 2 values the consent SDK writes to the platform's default preferences,
// each read with its typed getter and default. Only the additional-consent text is used (the
// mediation consent flag); the rest serve the debug text.
#include <string>

struct IabTcfStringHelper {
    static int GetInt(const std::string& key, int fallback);
    static float GetFloat(const std::string& key, float fallback);
    static std::string GetString(const std::string& key, const std::string& fallback);

    static int GetCmpSdkID() { return GetInt("IABTCF_CmpSdkID", -1); }
    static int GetCmpSdkVersion() { return GetInt("IABTCF_CmpSdkVersion", -1); }
    static int GetPolicyVersion() { return GetInt("IABTCF_PolicyVersion", -1); }
    static int GetGDPRApplicability() { return GetInt("IABTCF_gdprApplies", -1); }
    static std::string GetPublisherCC() { return GetString("IABTCF_PublisherCC", "AA"); }
    static int GetPurposeOneTreatment() { return GetInt("IABTCF_PurposeOneTreatment", 0); }
    static int GetUseNonStandardTexts() { return GetInt("IABTCF_UseNonStandardTexts", 0); }
    static std::string GetTCString() { return GetString("IABTCF_TCString", ""); }
    static std::string GetVendorConsents() { return GetString("IABTCF_VendorConsents", ""); }
    static std::string GetVendorLegitimateInterests() { return GetString("IABTCF_VendorLegitimateInterests", ""); }
    static std::string GetPurposeConsents() { return GetString("IABTCF_PurposeConsents", ""); }
    static std::string GetPurposeLegitimateInterests() { return GetString("IABTCF_PurposeLegitimateInterests", ""); }
    static std::string GetSpecialFeaturesOptIns() { return GetString("IABTCF_SpecialFeaturesOptIns", ""); }
    static std::string GetPublisherRestrictions(int id) {
        return GetString("IABTCF_PublisherRestrictions" + std::to_string(id), "");
    }
    static std::string GetPublisherConsent() { return GetString("IABTCF_PublisherConsent", ""); }
    static std::string GetPublisherLegitimateInterests() { return GetString("IABTCF_PublisherLegitimateInterests", ""); }
    static std::string GetPublisherCustomPurposesConsents() {
        return GetString("IABTCF_PublisherCustomPurposesConsents", "");
    }
    static std::string GetPublisherCustomPurposesLegitimateInterests() {
        return GetString("IABTCF_PublisherCustomPurposesLegitimateInterests", "");
    }
    static std::string GetAdditionalConsent() { return GetString("IABTCF_AddtlConsent", ""); }

    // Every value above, one "key: value" line each (debugging).
    static std::string GetHumanReadableTcString();
};
