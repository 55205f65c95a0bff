// Layers from the creation options: the work layer of an object type for one scope, the layer
// categories and the layer statuses the settings name. A setting "LAYER..." holds
// "type:layer:status:category,category".
#pragma once

#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/meta/auxiliary/creaopts.h"

struct layerSettingS {
    pageMemC<mzComStringC> categories;
    mzComStringC typeName;
    int layerNumber = 0;
    int layerStatus = -1;
};

// The "LAYER..." settings in the order the creation options list them.
void readLayerSettings(mDocumentCreationOptionSettingsC& settings, pageMemC<layerSettingS>& out);

// For its life, the layer the settings give the type (lower-cased; else the "default" layer) is
// the work layer of the work part; at its end the earlier work layer is the work layer again and
// the type's layer has its earlier status.
class ugSaveLayerC {
public:
    ugSaveLayerC(const mzComStringC& typeName, mDocumentCreationOptionSettingsC& settings);
    ugSaveLayerC(const ugSaveLayerC&) = delete;
    ugSaveLayerC& operator=(const ugSaveLayerC&) = delete;
    ~ugSaveLayerC();

    // 1, or 0 when a layer call failed (reported).
    int setWorkLayerForType(const mzComStringC& typeName);
    // Restores the work layer: 1 when there was nothing to do or it worked, 0 without a work part
    // or when a layer call failed (traced and written to the listing window).
    int cleanUp();

private:
    int m_orgWorkLayer = -1;
    int m_newWorkLayersPrevStatus = -1;
    int m_workLayer = -1;
    pageMemC<layerSettingS> settings_;
};

// Creates the categories the settings name ("defaultCategoryName" first, holding every configured
// layer), each with the layers of its settings; existing categories stay as they are.
void createLayerCategory(mDocumentCreationOptionSettingsC& settings);
// Gives every configured layer its status (1 to 4; other statuses are skipped).
void setLayerStatus(mDocumentCreationOptionSettingsC& settings);
