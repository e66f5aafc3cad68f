#!/usr/bin/env bash
# bathysim-import on a raster of the size of the whole global 15-arc-second
# grid (86400 x 43200 cells of 16 bits, 7.0 GiB nominal), kept small on disk
# by leaving every tile but a few unwritten (a sparse tiled GeoTIFF). Imports
# a 50 km window over a trench near 11.3 N, 142.2 E, and one across the 180th
# meridian, and reports for each the wall time, the peak resident size and
# the bytes the process read.
#   bench/import_window.sh [work folder]      (BUILD=<folder>, default build)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD:-$here/build}"
work="${1:-$(mktemp -d)}"
mkdir -p "$work"
raster="$work/global.tif"
if [ ! -f "$raster" ]; then
  /usr/bin/python3 - "$raster" <<'PY'
import sys
import numpy as np
from osgeo import gdal, osr
W, H, cell = 86400, 43200, 1.0 / 240
ds = gdal.GetDriverByName("GTiff").Create(sys.argv[1], W, H, 1, gdal.GDT_Int16,
    ["TILED=YES", "BLOCKXSIZE=256", "BLOCKYSIZE=256", "SPARSE_OK=TRUE", "BIGTIFF=YES"])
ds.SetGeoTransform((-180, cell, 0, 90, 0, -cell))
srs = osr.SpatialReference(); srs.ImportFromEPSG(4326)
ds.SetSpatialRef(srs)
band = ds.GetRasterBand(1)
def fill(lon0, lat0, size):
    col, row = int((lon0 + 180) / cell), int((90 - lat0) / cell)
    lon = lon0 + cell * (np.arange(size) + 0.5)
    lat = lat0 - cell * (np.arange(size) + 0.5)
    LON, LAT = np.meshgrid(lon, lat)
    d = (LON - 142.2) * 109000.0
    z = -(6000 + 4900 * np.exp(-d * d / (2 * 9000.0 ** 2))) - 20 * (LAT - 11)
    band.WriteArray(np.clip(z, -32768, 32767).astype(np.int16), col, row)
fill(141.0, 12.5, 768)           # the trench
fill(179.0, 1.0, 240)            # both sides of the 180th meridian
fill(-180.0, 1.0, 240)
ds = None
PY
fi
echo "raster: 86400 x 43200 Int16 cells ($((86400 * 43200 * 2 / 1024 / 1024)) MiB of data), $(du -h "$raster" | cut -f1) on disk"
for window in "11.3,142.2" "0.5,179.95"; do
  out="$work/out"
  rm -rf "$out"
  mkdir -p "$out"
  sh -c '/usr/bin/time -f "%e s wall, %M KiB peak resident" "$@" >/dev/null; grep -E "^rchar" /proc/$$/io' \
     sh "$build/bin/bathysim-import" "$raster" --centre "$window" --spacing 500 --seafloor floor \
     --dir "$out" 2>&1 | sed "s|^|centre $window: |"
  "$build/bin/bathysim-import" "$raster" --centre "$window" --spacing 500 --seafloor floor --dir "$out" |
    grep -E "^(resampling|depths)" | sed "s|^|centre $window: |"
done
