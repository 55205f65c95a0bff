// NX symbolic threads at an edge of a solid, from the thread values of the neutral model.
#pragma once

#include "platform/nxopen/uf.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaMetaApi/common/vectors.h"
#include "plugin/meta/auxiliary/creaopts.h"

// Puts a symbolic thread on the cylindrical face at the edge (or at the other circular edge of the
// face beside it, such as a chamfer's), starting at the planar face there that is square to head,
// else at a datum plane made through startPoint with normal head (on the "plane" work layer, with
// a level-75 warning). 0 with the thread in ugThread; NX's code when NX refused it (a datum plane
// made for it is deleted again); -1 without a cylindrical face; -2 when no start plane could be
// made (NX is not asked for the thread then). unitBase and activePart are not read.
int buildNativeThread(unsigned int edge, vectorC3d<double> head, double& threadLength, double& threadDia,
                      double& featDia, int& isInnerThread, double& unitBase, mzComStringC threadPitch,
                      mzComStringC threadType, unsigned int activePart, int threadDirection,
                      vectorC3d<double> startPoint, mDocumentCreationOptionsC myOptions,
                      unsigned int& ugThread);

struct ugThreadSurfaceS;
// The 9 × 2 rational poles (w·x, w·y, w·z, w) of a thread surface's quadratic cylinder, around the
// circle at height 0 and the length in turn, placed by the record's rows.
void threadSurfacePoles(const ugThreadSurfaceS& surface, double poles[72]);

// The code buildNativeThread answers when it could not make a start plane.
constexpr int kThreadNoStartPlane = -2;
