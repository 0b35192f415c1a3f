nightward-input 1
frame
touch 0 905.5 302.25 began
mouse 640 360 0
key left shift
axis 0.5 gamepad x
frame
touch 0 910 300 moved
touch 1 100 600 began
mouse 641.5 361 1
key w
key left shift
axis -1 gamepad y
frame
touch 0 910 300 stationary
touch 1 100 600 ended
mouse 641.5 361 0
frame
