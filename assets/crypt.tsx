<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="crypt" tilewidth="16" tileheight="16" tilecount="80" columns="8">
 <image source="Textures/crypt-tiles.png" width="128" height="160"/>
</tileset>
