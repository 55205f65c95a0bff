// The registration of each control class. Internal to the folder.
#pragma once

namespace platform::comctl32 {
void RegisterListView();
void RegisterHeader();
void RegisterTreeView();
void RegisterToolTips();
void RegisterTrackBar();
void RegisterTab();
void RegisterUpDown();
void RegisterProgress();
} // namespace platform::comctl32
