#pragma once
// Turning the camera by dragging: press, move and release in client pixels.
// Moves change two angles and nothing else; the next frame shows them.

namespace cm {

class OrbitControl {
  public:
    // The angles the control turns, in units of pi; they belong to the camera.
    OrbitControl(double& azimuth, double& elevation) : azimuth_(azimuth), elevation_(elevation) {}

    void press(int x, int y);
    void move(int x, int y);
    void release();

    bool dragging() const { return dragging_; }
    double lastX() const { return lastX_; }
    double lastY() const { return lastY_; }

  private:
    double& azimuth_;
    double& elevation_;
    bool dragging_ = false;
    double lastX_ = 0;
    double lastY_ = 0;
};

} // namespace cm
