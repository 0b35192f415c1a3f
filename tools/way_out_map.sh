#!/usr/bin/env bash
# Draws docs/map/WayOut.png: the building's map with every place of the way out, numbered as
# docs/way-out.md numbers its steps, and the four start points.
#   bash tools/way_out_map.sh [BUILD_DIR]
set -euo pipefail
BUILD=${1:-build}
L=()
add() { L+=(--label "$1=$2"); }
add "1 nurse key" Building/Ward1/Items/Cabinet
add "1 nurse key" Building/Ward4/Items/Cabinet
add "1 nurse key" Building/Ward6/Items/Cabinet
add "2 crowbar" Building/Ward2/Items/Cabinet
add "2 crowbar" Building/Ward3/Items/Cabinet
add "2 crowbar" Building/Ward5/Items/Cabinet
add "2 crowbar" Building/Hall/Items/CrowbarStorage
add "3 gun" Building/NurseRoom/Items/Gun
add "3 shell" Building/NurseRoom/Items/Shell
add "4 cage: shoot" Building/Storeroom/Items/FuelCage
for spot in Ward1 Ward2 WestCorridor; do add "5 fuse 1" "Building/$spot/Items/FuseSpot"; done
for spot in Ward5 Ward6 EastCorridor; do add "5 fuse 2" "Building/$spot/Items/FuseSpot"; done
for spot in Storeroom Hall Ward3; do add "5 fuse 3" "Building/$spot/Items/FuseSpot"; done
add "6 lever" Building/Hall/Power/Lever
add "7 boards" Building/PowerRoom/Doors/Planks
add "8 fuel" Building/PowerRoom/Items/FuelSocket
add "8 fuses" Building/PowerRoom/Items/FuseBox
add "9 generator" Building/PowerRoom/Power/Generator
add "10 shell maker" Building/PowerRoom/Power/ShellMaker
add "12 exit" Building/SouthCorridor/Doors/ExitDoor
"$BUILD/nw_map" assets/scenes/MainGame.json docs/map/WayOut.png \
  --points StartPoints/Ward1,StartPoints/Ward3,StartPoints/Ward5,StartPoints/Ward6 "${L[@]}"
