#pragma once

#include <string>
#include <vector>

// Every file the generator writes, relative to the asset folder. The level, "Map.tmx", is not
// among them: it is edited in Tiled and never overwritten.
std::vector<std::string> contentFiles();

// Writes every file of contentFiles() under assetFolder, creating "Textures/", "Sound/",
// "Icons/" and "Buttons/".
// The same call always writes the same bytes. Throws std::runtime_error naming the file that
// could not be written.
void generateContent(const std::string& assetFolder);
