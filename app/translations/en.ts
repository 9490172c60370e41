<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>L10n</name>
    <message>
        <source>跟随系统</source>
        <translation>Follow System</translation>
    </message>
    <message>
        <source>不足 1 分钟</source>
        <translation>Less than 1 minute</translation>
    </message>
    <message>
        <source>有线耳机</source>
        <translation>Wired Headphones</translation>
    </message>
</context>
</TS>
