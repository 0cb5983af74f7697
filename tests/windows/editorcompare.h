#pragma once

#include <string>

/** Compares the editor pictures of the two builds at a scale; 0 when they agree. */
int compareEditorPictures (const std::string& szLinux, const std::string& szWindows, double dScale,
                           double dMeanTolerance);
