nightward-input 1
frame
mouse 0 0 0
frame
mouse 0 0 0
frame
mouse 0 0 0
