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
    <message>
        <source>当前耳机已删除</source>
        <translation>Current headphones removed</translation>
    </message>
    <message>
        <source>当前耳机记录已关闭</source>
        <translation>Recording off for these headphones</translation>
    </message>
    <message>
        <source>无法读取本机记录</source>
        <translation>Can't read this computer's records</translation>
    </message>
    <message>
        <source>暂时无法保存本机记录</source>
        <translation>Can't save this computer's records right now</translation>
    </message>
    <message>
        <source>正在记录 · %@</source>
        <translation>Recording · %@</translation>
    </message>
    <message>
        <source>等待播放 · %@</source>
        <translation>Waiting for playback · %@</translation>
    </message>
    <message>
        <source>等待耳机输出</source>
        <translation>Waiting for headphone output</translation>
    </message>
    <message>
        <source>记录已关闭</source>
        <translation>Recording off</translation>
    </message>
    <message>
        <source>记录已暂停</source>
        <translation>Recording paused</translation>
    </message>
</context>
</TS>
