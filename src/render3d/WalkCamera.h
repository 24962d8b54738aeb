// The walkthrough's camera: a position in map units, an orientation whose
// rows are forward, right and up (it never pitches or rolls), and the
// polygon it stands in. Moves keep it inside the level: a step into a wall
// with nothing behind it is refused, a step into a neighbour whose floor is
// far off puts the eye at standing height there, and the eye stays inside
// the polygon's height.
#pragma once

namespace vask {

class Level;
class WalkScene;

class WalkCamera {
public:
    static constexpr float kEyeHeight = 512;        // above the floor on entering
    static constexpr float kStepLimit = 256;        // larger floor changes reset the eye
    static constexpr float kHeadroom = 128;         // kept to floor and ceiling
    static constexpr float kMoveStep = 96;          // one key step, map units
    static constexpr float kTurnStep = 0.1308997f;  // one key turn, radians

    float x = 0, y = 0, z = 0;
    // Rows forward, right, up; the identity faces +x with +y (down the map)
    // to the right.
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    int polygon = -1;

    // The start: the first selected polygon, else the polygon of the first
    // "Player" object when it names one, else polygon 0; x, y the integer
    // mean of its points, z its floor + 512. False when the level has no
    // polygon to start in.
    bool Start(const Level& level);

    // Faces `radians` clockwise on the map from +x.
    void Face(float radians);
    // Turns right by `radians` (negative: left) about the up axis.
    void Turn(float radians);
    // Moves by a camera-space vector (forward, right, up) under the movement
    // rule. False when the move was refused.
    bool Move(const WalkScene& scene, float forward, float right, float up);
    // Applies a world-space displacement under the movement rule.
    bool Displace(const WalkScene& scene, float dx, float dy, float dz);
    // Keeps the eye between floor + 128 and ceiling - 128 of its polygon
    // (half-way in rooms lower than 256).
    void ClampHeight(const WalkScene& scene);
    // Finds the polygon containing x, y: the current one, its neighbours,
    // then every polygon. False when none does.
    bool Locate(const WalkScene& scene);
};

}  // namespace vask
