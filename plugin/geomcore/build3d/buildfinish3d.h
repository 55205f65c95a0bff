// What the PART command adds to a part after its features: connection points with their datums,
// routing ports and anchors, feature groups, and the part's colour and translucency. The command's
// members that do this are declared with it (build3dpart.h); the pieces below are theirs to share
// and to test on their own.
#pragma once

#include "plugin/TviaMetaApi/common/pagemem.h"
#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/meta/auxiliary/creaopts.h"

#include <vector>

// An anchor record: the origin of an anchor connection point and its direction (MAT row 2).
struct anchorRecordS {
    vectorC3d<double> origin;
    vectorC3d<double> direction;
};

// Where the routing anchors of the records go, in order. Consecutive records are parallel when
// their unit directions' cross product is within 1e-9, on one line when also the step between
// their origins is parallel to the first direction (within the length tolerance), and side by
// side when parallel but not on one line. Every pair side by side (one record too): an anchor at
// each origin. Every pair on one line: one anchor midway between the two origins farthest apart.
// Otherwise one anchor where the axes of the last pair of meeting (non-parallel, within the
// tolerance) axes come closest, else at the first origin. The length tolerance is 1e-9 times the
// extent: the diagonal of the box round the origins and the part's origin, at least 1.
std::vector<vectorC3d<double>> routingAnchorPositions(const std::vector<anchorRecordS>& records);

// A "feature_group..." setting's value: object type, group name, embed flag and parent names.
struct featureGroupDefinitionS {
    mzComStringC type;
    mzComStringC name;
    int embed = 0;
    std::vector<mzComStringC> parents;
};
featureGroupDefinitionS parseFeatureGroupDefinition(const mzComStringC& value);
// The values of the settings whose key begins with "feature_group" (in any letter case), in the
// settings' order.
std::vector<mzComStringC> featureGroupDefinitions(const mDocumentCreationOptionSettingsC& settings);

// Collects the part's features made after the template's last feature into the feature groups the
// settings define; 1 when nothing was created, else the status of the last set creation.
int createFeatureGroups(const unsigned int part, mDocumentCreationOptionSettingsC& creationSettings,
                        unsigned int lastTemplateFeature);
