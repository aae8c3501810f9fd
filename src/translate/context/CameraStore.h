#pragma once
// Camera and target points met while a drawing is translated, and the state
// that lives as long as the program: the custom header text and the two
// marker collections. The application owns one ProgramState for the whole
// run and hands it to each conversion; a test makes a fresh one.

#include <string>
#include <vector>

namespace vantorel {

// A camera point, in scene axes (the drawing's height axis is y).
class clsCamera {
public:
    void SetLocation(double X, double Y, double Z) {
        location_[0] = X, location_[1] = Y, location_[2] = Z;
    }
    void SetSky(double X, double Y, double Z) { sky_[0] = X, sky_[1] = Y, sky_[2] = Z; }
    void GetLocation(double& X, double& Y, double& Z) const {
        X = location_[0], Y = location_[1], Z = location_[2];
    }
    void GetSky(double& X, double& Y, double& Z) const { X = sky_[0], Y = sky_[1], Z = sky_[2]; }

private:
    double location_[3] = {0, 0, 0};
    double sky_[3] = {0, 0, 0};
};

// A point the camera may look at, in scene axes.
class clsTarget {
public:
    void SetLocation(double X, double Y, double Z) {
        location_[0] = X, location_[1] = Y, location_[2] = Z;
    }
    void GetLocation(double& X, double& Y, double& Z) const {
        X = location_[0], Y = location_[1], Z = location_[2];
    }

private:
    double location_[3] = {0, 0, 0};
};

struct ProgramState {
    // Every text that the custom header's include lines named, appended by
    // each conversion with the header option ticked; never emptied.
    std::string strCustomHeader;
    // The markers of the running conversion, in the order they were met.
    // A conversion empties them when it starts, so a second drawing never
    // offers the cameras of the first.
    std::vector<clsCamera> colCameras;
    std::vector<clsTarget> colTargets;
};

}  // namespace vantorel
