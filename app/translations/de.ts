<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>Wie System</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>Weniger als 1 Minute</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>Kabelgebundene Kopfhörer</translation>
    </message>
</context>
</TS>
