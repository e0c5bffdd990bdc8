// SPDX-License-Identifier: MIT
// The pictures of the project tree's image indexes, drawn in code.
#pragma once

#include <QIcon>
#include <QImage>

namespace ProjectTreeImages {

inline constexpr int kSize = 16; // [pixels] width and height of every picture

// The picture the project tree shows for an image index, kSize × kSize on a transparent background:
// 0 climate, 1 control parameters, 4 case, 5 project, 7 component, 8 sub-page that has been shown,
// 10 sub-page, 12 quick graphs and their layer list, 13 total graph, 14 layer graph, 15 monitor-position
// list, 16 monitor-position graph, 17 isopleth graph. Any other index gives a null image. The pictures are
// drawn on first use and kept; the returned images share their data.
QImage Picture(int imageIndex);

// The icon of a node: the picture of imageIndex in the Normal mode and that of selectedImageIndex in the
// Selected mode (an index without a picture leaves that mode empty). Needs a running QGuiApplication.
QIcon NodeIcon(int imageIndex, int selectedImageIndex);

} // namespace ProjectTreeImages
