// The places a file dialog offers in its side bar besides its own: the installed samples.
#pragma once

class QFileDialog;

namespace demo {

// Adds the installed samples folder (named 示例数据) to the side bar of an open-file dialog,
// whatever folder it opens in; nothing when the program runs from a build tree.
void AddSamplePlaces(QFileDialog& dialog);

}  // namespace demo
